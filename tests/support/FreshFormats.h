#pragma once
// The application's formats for one test case: the defaults while it runs, and the formats
// from before it put back when it ends, whatever it changed meanwhile.
#include "base/Formats.h"

class FreshFormats {
public:
    FreshFormats() : saved_(AppFormats()) { AppFormats() = FormatSettings{}; }
    ~FreshFormats() { AppFormats() = saved_; }
    FreshFormats(const FreshFormats&) = delete;
    FreshFormats& operator=(const FreshFormats&) = delete;

private:
    FormatSettings saved_;
};
