/*
 * Keeps a form's buttons with a saved enabled flag, and a separate table of tokens to be replaced
 * in texts. A button entry is never removed, so its index stays valid for as long as the list
 * lives. Tokens are erased for real, which shifts the indexes after them.
 */
#include "framework/core/TavrButtonList.h"

#include "platform/RangeError.h"


void TTavrButtonList::Add(QAbstractButton* AButton, bool AEnabled)
{
    // FCount is the index the new entry would take, so 8192 still passes and the next call throws.
    if (FCount > MaxIndex)
        throw ERangeError();
    // The 17th button takes the capacity from 16 to 32.
    if (FCount == GetCapacity())
        FArray.resize(FArray.size() + Growth);
    FArray[size_t(FCount)] = TTavrButtonInfo{AButton, AEnabled};
    ++FCount;
}

void TTavrButtonList::Delete(int Index)
{
    // The saved flag is left alone and can still be read.
    if (InUse(Index))
        FArray[size_t(Index)].Button = nullptr;
}

QAbstractButton* TTavrButtonList::GetButton(int Index) const
{
    return InUse(Index) ? FArray[size_t(Index)].Button.data() : nullptr;
}

bool TTavrButtonList::GetEnabled(int Index) const
{
    return InUse(Index) && FArray[size_t(Index)].Enabled;
}

void TTavrButtonList::SetEnabled(int Index, bool Value)
{
    if (InUse(Index))
        FArray[size_t(Index)].Enabled = Value;
}

QString TCstParsingTokens::Marked(const QString& AItem, bool Mark)
{
    return Mark ? QStringLiteral("<<") + AItem + QStringLiteral(">>") : AItem;
}

int TCstParsingTokens::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TCstParsingTokens::Add(const QString& AItem, const QString& AValue, bool Mark)
{
    // The duplicate check uses the marked name, so "X" and "<<X>>" can stand side by side.
    const QString name = Marked(AItem, Mark);
    if (IndexOf(name) >= 0)
        throw Exception(QStringLiteral("TCstParsingTokens.Add: Item already exists!"));
    FItems.push_back({name, AValue});
}

void TCstParsingTokens::Del(const QString& AItem, bool Mark)
{
    const int i = IndexOf(Marked(AItem, Mark));
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

QString TCstParsingTokens::GetItemValue(const QString& AItem) const
{
    const int i = IndexOf(AItem);
    return i >= 0 ? FItems[size_t(i)].Value : QString();
}

void TCstParsingTokens::SetItemValue(const QString& AItem, const QString& AValue)
{
    const int i = IndexOf(AItem);
    if (i < 0) {
        // An empty value for an unknown name adds nothing.
        if (!AValue.isEmpty())
            FItems.push_back({AItem, AValue});
    } else if (AValue.isEmpty()) {
        FItems.erase(FItems.begin() + i);
    } else {
        FItems[size_t(i)].Value = AValue;
    }
}

QString TCstParsingTokens::GetItems(int Index) const
{
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].Name : QString();
}

void TCstParsingTokens::ReplaceTokens(QString& ATarget)
{
    if (!CstParsingTokens)
        return;
    // A later token also works on text put in by an earlier one: with A -> B and then B -> C, "A"
    // ends as "C". An empty name is skipped because it would match at every position.
    for (const TToken& t : CstParsingTokens->FItems)
        if (!t.Name.isEmpty())
            ATarget.replace(t.Name, t.Value, Qt::CaseInsensitive);
}
