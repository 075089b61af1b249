// The busy pointer while a button works on a large text.
#pragma once

// While one lives the mouse pointer shows that the program is busy, when `busy`.
class BusyCursor {
public:
    explicit BusyCursor(bool busy);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool busy_;
};
