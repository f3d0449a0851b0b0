#pragma once
// The registry in which a form keeps its buttons with a saved Enabled state,
// and the table of placeholder tokens that host programs fill and texts are
// expanded with.
#include "framework/core/CoreState.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

struct TTavrButtonInfo {
    // Cleared when the button is destroyed, so a stale entry reads as empty.
    QPointer<QAbstractButton> Button;
    bool Enabled = false;
};

class TTavrButtonList {
public:
    // Highest index an entry can have: a list holds at most 8193 buttons.
    static constexpr int MaxIndex = 8192;
    // Entries are allocated this many at a time.
    static constexpr int Growth = 16;

    // Raises ERangeError when the list is full.
    void Add(QAbstractButton* AButton, bool AEnabled);
    // Clears the entry's button; the entry stays and the count does not change.
    void Delete(int Index);
    // Nothing (nullptr, false, no change) for an index outside the entries in use.
    QAbstractButton* GetButton(int Index) const;
    bool GetEnabled(int Index) const;
    void SetEnabled(int Index, bool Value);
    int GetCount() const { return FCount; }
    int GetCapacity() const { return int(FArray.size()); }

private:
    bool InUse(int Index) const { return Index >= 0 && Index < FCount; }
    std::vector<TTavrButtonInfo> FArray;
    int FCount = 0;
};

// Tokens and their values, in the order they were added; names compare
// without regard to case. A marked name is "<<" + name + ">>".
class TCstParsingTokens {
public:
    // Raises an Exception with "TCstParsingTokens.Add: Item already exists!"
    // when the name is taken.
    void Add(const QString& AItem, const QString& AValue, bool Mark);
    void Del(const QString& AItem, bool Mark);
    // The value of the token named exactly AItem (no marking); empty when none.
    QString GetItemValue(const QString& AItem) const;
    // Adds or changes the token; an empty value removes it.
    void SetItemValue(const QString& AItem, const QString& AValue);
    int GetCount() const { return int(FItems.size()); }
    // The name of token Index; empty for an index out of range.
    QString GetItems(int Index) const;
    void Clear() { FItems.clear(); }

    // Replaces, token by token in order, every occurrence of each name in
    // ATarget by its value, ignoring case. Uses the global instance; nothing
    // when there is none.
    static void ReplaceTokens(QString& ATarget);

private:
    struct TToken {
        QString Name, Value;
    };
    static QString Marked(const QString& AItem, bool Mark);
    // Index of the token of that name, or -1.
    int IndexOf(const QString& name) const;
    std::vector<TToken> FItems;
};

// The global table, made at start-up (InitCoreUnit); nothing in this program fills it.
inline std::unique_ptr<TCstParsingTokens>& CstParsingTokens = CoreState.CstParsingTokens;
