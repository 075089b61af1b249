// The faces the window draws Greek in: those its description names ("Verdana", "@Arial
// Unicode MS"), or, where they are missing or lack a letter, installed faces that have every
// letter of the table.
#pragma once

#include <QString>

// Whether the face `family` itself, without help from others, shows every letter of the
// table and its capital.
bool HasEveryLetter(const QString& family);

// After the application object: the named faces stand for installed ones that show every
// letter of the table where they are missing, and the message box takes one where the
// system's face for messages lacks a letter (under Wine, for one).
void SubstituteGreekFaces();
