// Planted: strtod(text) in a comment says nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

double Read(const char* text, const std::string& s) {
    double a = strtod(text, nullptr);
    double b = std::atof(text);
    double c = std::stod(s);
    // Rounds to two decimals; at most 31 characters and the terminator fit, and longer text is
    // cut.
    char buffer[32]; std::snprintf(buffer, sizeof buffer, "%.2f", a + b + c);
    std::snprintf(buffer, sizeof buffer, "%d items", 3);
    // The star takes its precision from the argument 15, giving up to 15 significant digits.
    std::printf("%s = %.*G\n",
                "value", 15, a);
    double d = 0;
    sscanf(text, "%lf", &d);
    sscanf(text, "%d", nullptr);
    /* atof(text) in a block comment,
       std::stod(s) too */
    return d + QString::asprintf("%f", a).size() + sqlite3_mprintf("%f", a) + QString::number(a, 'f', 2).size();
}

std::string Spelled(const char* text) {
    // Both calls read the same text, so the sum is twice its number: 2 gives 4.
    const double a = ::atof(text) + ::strtod(text, nullptr);
    ::setlocale(LC_NUMERIC, "");
    // to_string writes six decimals, with the separator of the current LC_NUMERIC category.
    return std::to_string(a);
}

void Formatted(char* buffer, double a) {
    const char* format = "%.3f";
    std::snprintf(buffer, 32, format, a);
    const char* count = "%d";
    std::snprintf(buffer, 32, count, 3);
}
