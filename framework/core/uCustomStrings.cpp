#include "framework/core/uCustomStrings.h"

#include "framework/core/TextLines.h"
#include "platform/Component.h"
#include "platform/StrUtils.h"

#include <QFile>
#include <QHash>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The items of a catalogue file as the parser meets them, without building
// the document: the catalogues of a program's start are read in full. A
// repeated name keeps its first place and takes its last text, as in a JSON
// object. The first item that is no text or has no name is noted, and raised
// once the whole file is known to be an object.
class TCatalogueItems : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<std::pair<QString, QString>> Items;
    // The first wrong item: its name, and whether its value is a text.
    std::optional<std::pair<QString, bool>> Wrong;

    bool start_object(std::size_t) override { return ++FDepth == 1 || NotText(); }
    bool start_array(std::size_t) override { return ++FDepth > 1 && NotText(); }
    bool end_object() override { return --FDepth, true; }
    bool end_array() override { return --FDepth, true; }
    bool key(string_t& Key) override
    {
        if (FDepth == 1)
            FKey = QString::fromStdString(Key);
        return true;
    }
    bool string(string_t& Text) override
    {
        if (FDepth != 1)
            return FDepth > 1;
        if (FKey.isEmpty()) {
            Wrong = Wrong.value_or(std::pair(FKey, true));
            return true;
        }
        Add(FKey, QString::fromStdString(Text));
        return true;
    }
    void Add(const QString& Key, QString&& Text)
    {
        const auto found = FIndex.constFind(Key);
        if (found != FIndex.cend()) {
            Items[*found].second = std::move(Text);
            return;
        }
        FIndex.insert(Key, Items.size());
        Items.emplace_back(Key, std::move(Text));
    }
    bool null() override { return NotText(); }
    bool boolean(bool) override { return NotText(); }
    bool number_integer(number_integer_t) override { return NotText(); }
    bool number_unsigned(number_unsigned_t) override { return NotText(); }
    bool number_float(number_float_t, const string_t&) override { return NotText(); }
    bool binary(binary_t&) override { return NotText(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value other than a text: at the top the file is no object and
    // parsing stops; inside, the item it belongs to is no text.
    bool NotText()
    {
        if (FDepth == 0)
            return false;
        Wrong = Wrong.value_or(std::pair(FKey, false));
        return true;
    }

    int FDepth = 0;
    QString FKey;
    QHash<QString, qsizetype> FIndex;
};

[[noreturn]] void IndexError(int index)
{
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Start and length of the Col-th quoted cell of a line; false when the line
// has no such cell.
bool FindCell(const QString& line, int col, qsizetype& start, qsizetype& length)
{
    int quotes = 0;
    start = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('\''))
            continue;
        ++quotes;
        if (quotes % 2 == 1) {
            start = i + 1;
        } else if (quotes / 2 == col + 1) {
            length = i - start;
            return true;
        }
    }
    return false;
}

} // namespace

void TmlText::SetText(const QString& Value)
{
    FText = Value;
    if (FText.size() > 1 && FText.endsWith(QStringLiteral("\r\n")))
        FText.chop(2);
}

QStringList TmlText::Lines() const { return TextToLines(FText); }

int TmlText::RowCount() const { return int(TextToLines(Trim(FText)).size()); }

int TmlText::ColCount() const
{
    int quotes = 0;
    for (QChar c : FText) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            break;
        if (c == QLatin1Char('\''))
            ++quotes;
    }
    return quotes / 2;
}

QString TmlText::Linie(int Index) const
{
    const QStringList lines = Lines();
    if (Index < 0 || Index >= lines.size())
        IndexError(Index);
    return lines.at(Index);
}

void TmlText::SetLinie(int Index, const QString& Value)
{
    QStringList lines = Lines();
    if (Index < 0 || Index >= lines.size())
        IndexError(Index);
    lines[Index] = Value;
    FText = LinesToText(lines);
}

QString TmlText::Celula(int Row, int Col) const
{
    const QString line = Linie(Row);
    qsizetype start = 0, length = 0;
    return FindCell(line, Col, start, length) ? line.mid(start, length) : QString();
}

void TmlText::SetCelula(int Row, int Col, const QString& Value)
{
    QString line = Linie(Row);
    qsizetype start = 0, length = 0;
    if (!FindCell(line, Col, start, length))
        throw EStringListError(QStringLiteral("Cell index out of bounds (%1, %2)").arg(Row).arg(Col));
    line.replace(start, length, Value);
    SetLinie(Row, line);
}

TmlCatalogue::TmlCatalogue(const QString& Name, const QString& DataFile, QObject* owner) : QObject(owner)
{
    setObjectName(Name);
    QFile f(DataFile);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the catalogue %1 (%2)").arg(Name, DataFile));
    const QByteArray bytes = f.readAll();
    TCatalogueItems items;
    if (!nlohmann::json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &items))
        throw Exception(QStringLiteral("The catalogue %1 is not an object of texts (%2)").arg(Name, DataFile));
    if (items.Wrong && !items.Wrong->second)
        throw Exception(QStringLiteral("The item %1 of the catalogue %2 is not a text").arg(items.Wrong->first, Name));
    // An item is found by its name: one without a name could never be.
    if (items.Wrong)
        throw Exception(QStringLiteral("The catalogue %1 has an item without a name (%2)").arg(Name, DataFile));
    FPending = std::move(items.Items);
}

void TmlCatalogue::MakeItems() const
{
    if (FPending.empty())
        return;
    // The items are the catalogue's own children, made on the first lookup.
    auto* self = const_cast<TmlCatalogue*>(this);
    for (const auto& [key, text] : FPending) {
        auto* item = new TmlText(self);
        item->setObjectName(key);
        item->SetText(text);
    }
    FPending = {};
}

QList<TmlText*> TmlCatalogue::Items() const
{
    MakeItems();
    QList<TmlText*> items;
    for (QObject* child : children())
        if (auto* item = qobject_cast<TmlText*>(child))
            items.append(item);
    return items;
}

TmlText* TmlCatalogue::Item(const QString& Name) const
{
    MakeItems();
    return FindComponentAs<TmlText>(this, Name);
}

QString TmlCatalogue::Text(const QString& Name) const
{
    const TmlText* item = Item(Name);
    return item ? item->Text() : Name;
}

QStringList TmlCatalogue::ItemNames() const
{
    QStringList names;
    for (const TmlText* item : Items())
        names.append(item->objectName());
    return names;
}

QString FormatText(const QString& Text, std::initializer_list<QString> Args)
{
    QString result;
    auto arg = Args.begin();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('%') && i + 1 < Text.size()) {
            const QChar next = Text.at(i + 1);
            if (next == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
            if ((next == QLatin1Char('s') || next == QLatin1Char('S')) && arg != Args.end()) {
                result += *arg++;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
