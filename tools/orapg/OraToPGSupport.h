#pragma once
// Small helpers of the translator: the text repairs it applies to its
// fragments, a flag set for the length of a step, and the cheap look-ups
// of names and kinds the walk makes at every node.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

// Sets a flag for as long as it lives, and clears it (not restores it) after,
// also when an error leaves the step.
struct TFlagScope {
    bool& Flag;
    TFlagScope(bool& flag, bool value) : Flag(flag) { Flag = value; }
    ~TFlagScope() { Flag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

// Counts a nesting for as long as it lives.
struct TDepthScope {
    int& Depth;
    explicit TDepthScope(int& depth) : Depth(depth) { ++Depth; }
    ~TDepthScope() { --Depth; }
    TDepthScope(const TDepthScope&) = delete;
    TDepthScope& operator=(const TDepthScope&) = delete;
};

// An entry on a list for as long as it lives: the scopes of the queries and
// statements being translated.
template <typename TList>
struct TPushScope {
    TList& List;
    TPushScope(TList& list, typename TList::value_type value) : List(list) { List.append(std::move(value)); }
    ~TPushScope() { List.removeLast(); }
    TPushScope(const TPushScope&) = delete;
    TPushScope& operator=(const TPushScope&) = delete;
};

// Hashes a name for the walk's tables of names (a routine's variables, the
// routines, the catalogue's keys), which are asked for every name the walk
// meets: Qt's string hash costs several times what such short names need.
// The names come from the text being translated, so chosen collisions
// would only slow that text's own translation.
struct TNameHash {
    std::size_t operator()(const QString& Name) const noexcept
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const QChar c : Name) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return std::size_t(h ^ (h >> 29));
    }
};

// The entry of a small table of kinds (a name and what goes with it) named
// Name, or null: the walk asks on every statement and expression, and a
// look at the lengths first is cheaper than hashing the name.
template <typename TEntry, std::size_t N>
const TEntry* FindKind(const TEntry (&Table)[N], QStringView Name)
{
    for (const TEntry& e : Table)
        if (e.Name.size() == Name.size() && e.Name == Name)
            return &e;
    return nullptr;
}

// Text with the first occurrence of What (found without regard to case)
// replaced by With; unchanged when What does not occur.
QString ReplaceFirstCI(const QString& Text, const QString& What, const QString& With);
inline QString RemoveFirstCI(const QString& Text, const QString& What) { return ReplaceFirstCI(Text, What, QString()); }
inline bool ContainsCI(const QString& Text, const QString& What) { return Text.contains(What, Qt::CaseInsensitive); }
// Text without any blank.
QString RemoveBlanks(const QString& Text);
// True for a whole number that fits a 32-bit signed integer.
bool IsInt32Text(const QString& Text);
// A text that a cast can follow without parentheses: a name, a number or
// a string constant without blanks.
bool IsSimpleOperand(const QString& Text);
// The text cast to varchar, in parentheses unless it is a simple operand.
QString AsVarchar(const QString& Text);
// A string constant alone: quotes around text whose own quotes are doubled.
bool IsStringLiteral(const QString& Text);
// The text of a string constant, quotes undone; empty when Text is none.
QString StringLiteralText(const QString& Text);

// The lines that keep the implicit cursor's count (SQL%ROWCOUNT) in a
// routine: after a SQL statement, and after a SELECT ... INTO that failed
// (1 for too many rows, 0 for none). A routine that never reads the count
// drops every line IsImplicitCursorLine finds.
const QString& ImplicitCursorCountLine();
const QString& ImplicitCursorFailedLine();
bool IsImplicitCursorLine(const QString& Line);
