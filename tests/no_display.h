// Hides the display from the code run in its scope: a message box then goes to stderr at once
// instead of waiting on the virtual screen for a click that never comes.
#pragma once

#include <cstdlib>
#include <string>

namespace bw {

class NoDisplay {
public:
    NoDisplay() {
        if (const char* d = std::getenv("DISPLAY")) {
            saved_ = d;
            had_ = true;
            ::unsetenv("DISPLAY");
        }
    }
    ~NoDisplay() {
        if (had_) ::setenv("DISPLAY", saved_.c_str(), 1);
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace bw
