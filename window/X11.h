// The X server beneath Qt, where Qt works through xcb: the clipboard asks it who holds the
// clipboard (window/Clipboard.cpp), the busy pointer is handed to it at once
// (window/BusyCursor.cpp). Built only with VELMORA_WITH_XCB (window/CMakeLists.txt).
#pragma once

struct xcb_connection_t;

// The connection to the X server, when Qt works through xcb (null otherwise).
xcb_connection_t* XcbConnection();
