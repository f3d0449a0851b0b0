// Tests are not the program: their conversions are not checked.
double Read(const char* text) { return strtod(text, nullptr); }
