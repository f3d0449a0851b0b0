#include "platform/MemIniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void CheckSection(const QString& section)
{
    if (HasLineBreak(section))
        throw EIniFileException(QStringLiteral("Invalid INI section name \"%1\"").arg(section));
}

void CheckKey(const QString& section, const QString& ident)
{
    CheckSection(section);
    if (Trim(ident).isEmpty() || HasLineBreak(ident) || ident.contains(QLatin1Char('=')))
        throw EIniFileException(QStringLiteral("Invalid INI key name \"%1\"").arg(ident));
}

bool IsAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

TMemIniFile::TMemIniFile(const QString& fileName)
    : FFileName(fileName)
    , FPath(NormalizePath(fileName))
{
    QFile file(FPath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EIniFileException(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    if (bytes.startsWith(Utf8Bom)) {
        FBom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    FAsciiOnly = !FBom && IsAscii(bytes);
    if (IsValidUtf8(bytes)) {
        FEncoding = Encoding::Utf8;
        // A second byte-order mark is text of the file and must come back on writing.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        Parse(decoder.decode(bytes));
    } else {
        FEncoding = Encoding::Cp1250;
        Parse(DecodeCp1250(bytes));
    }
}

TMemIniFile::~TMemIniFile() = default;

TMemIniFile::Line TMemIniFile::ParseLine(const QString& raw, const QString& eol)
{
    Line line;
    line.Raw = raw;
    line.Eol = eol;
    const QString t = Trim(raw);
    if (t.isEmpty()) {
        line.Kind = LineKind::Blank;
    } else if (t.startsWith(QLatin1Char(';'))) {
        line.Kind = LineKind::Comment;
    } else if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        line.Kind = LineKind::Section;
        line.Name = Trim(t.mid(1, t.size() - 2));
    } else if (const qsizetype eq = t.indexOf(QLatin1Char('=')); eq > 0) {
        line.Name = Trim(t.left(eq));
        if (!line.Name.isEmpty()) {
            line.Kind = LineKind::Key;
            line.Value = Trim(t.mid(eq + 1));
        }
    }
    return line;
}

void TMemIniFile::Parse(const QString& text)
{
    // Lines end at CRLF, LF or a lone CR, as the platform's string lists split them.
    bool eolFound = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        QString eol;
        if (end < text.size())
            eol = (text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n'))
                ? QStringLiteral("\r\n")
                : QString(text[end]);
        if (!eolFound && !eol.isEmpty()) {
            FEol = eol;
            eolFound = true;
        }
        FLines.push_back(ParseLine(text.mid(start, end - start), eol));
        start = end + eol.size();
    }
}

QString TMemIniFile::Text() const
{
    QString text;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const Line& line = FLines[i];
        text += line.Raw;
        // A line that had no end because it was last gets one once lines follow it.
        text += (line.Eol.isEmpty() && i + 1 < FLines.size()) ? FEol : line.Eol;
    }
    return text;
}

QByteArray TMemIniFile::Encode() const
{
    const QString text = Text();
    if (FEncoding == Encoding::Cp1250) {
        QByteArray bytes;
        if (EncodeCp1250(text, bytes))
            return FBom ? Utf8Bom + bytes : bytes;
        return Utf8Bom + text.toUtf8();
    }
    const bool bom = FBom || (FAsciiOnly && !IsAscii(text));
    return bom ? Utf8Bom + text.toUtf8() : text.toUtf8();
}

qsizetype TMemIniFile::FindKey(const QString& section, const QString& ident) const
{
    const QString name = Trim(ident);
    const QString sect = Trim(section);
    bool inSection = false;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const Line& line = FLines[i];
        if (line.Kind == LineKind::Section)
            inSection = SameName(line.Name, sect);
        else if (inSection && line.Kind == LineKind::Key && SameName(line.Name, name))
            return qsizetype(i);
    }
    return -1;
}

qsizetype TMemIniFile::InsertPosition(const QString& section) const
{
    const QString sect = Trim(section);
    size_t i = 0;
    while (i < FLines.size() && !(FLines[i].Kind == LineKind::Section && SameName(FLines[i].Name, sect)))
        ++i;
    if (i == FLines.size())
        return -1;
    size_t after = i + 1;
    for (size_t j = i + 1; j < FLines.size() && FLines[j].Kind != LineKind::Section; ++j)
        if (FLines[j].Kind == LineKind::Key)
            after = j + 1;
    return qsizetype(after);
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const qsizetype i = FindKey(section, ident);
    return i < 0 ? defaultValue : FLines[size_t(i)].Value;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    CheckKey(section, ident);
    if (HasLineBreak(value))
        throw EIniFileException(QStringLiteral("An INI value cannot hold a line break (key \"%1\")").arg(ident));
    const qsizetype i = FindKey(section, ident);
    QString raw;
    if (i >= 0) {
        // Keep the line as written up to the value: the name's spelling and the blanks around "=".
        const QString& old = FLines[size_t(i)].Raw;
        const qsizetype eq = old.indexOf(QLatin1Char('='));
        qsizetype valueStart = eq + 1;
        while (!value.isEmpty() && valueStart < old.size() && old[valueStart].unicode() <= 0x20)
            ++valueStart;
        raw = old.left(value.isEmpty() ? eq + 1 : valueStart) + value;
    } else {
        raw = Trim(ident) + QLatin1Char('=') + value;
    }
    // The line must read back as this key with this value: a name such as ";k"
    // or "[k" with a value ending in "]" would read as a comment or a section.
    const Line line = ParseLine(raw, i >= 0 ? FLines[size_t(i)].Eol : FEol);
    if (line.Kind != LineKind::Key || !SameName(line.Name, Trim(ident)) || line.Value != Trim(value))
        throw EIniFileException(QStringLiteral("Invalid INI key \"%1\" for value \"%2\"").arg(ident, value));
    if (i >= 0) {
        FLines[size_t(i)] = line;
        return;
    }
    qsizetype pos = InsertPosition(section);
    if (pos < 0) {
        if (!FLines.empty() && FLines.back().Kind != LineKind::Blank)
            FLines.push_back(ParseLine(QString(), FEol));
        FLines.push_back(ParseLine(QLatin1Char('[') + Trim(section) + QLatin1Char(']'), FEol));
        pos = qsizetype(FLines.size());
    }
    // A last line without a line end gets the file's own before anything follows it.
    if (pos == qsizetype(FLines.size()) && !FLines.empty() && FLines.back().Eol.isEmpty())
        FLines.back().Eol = FEol;
    FLines.insert(FLines.begin() + pos, line);
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::vector<std::pair<QString, QString>> TMemIniFile::SectionKeys(const QString& section) const
{
    std::vector<std::pair<QString, QString>> keys;
    QSet<QString> seen;
    const QString sect = Trim(section);
    bool inSection = false;
    for (const Line& line : FLines) {
        if (line.Kind == LineKind::Section)
            inSection = SameName(line.Name, sect);
        else if (inSection && line.Kind == LineKind::Key && !seen.contains(line.Name.toCaseFolded())) {
            seen.insert(line.Name.toCaseFolded());
            keys.emplace_back(line.Name, line.Value);
        }
    }
    return keys;
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList names;
    for (const auto& [name, value] : SectionKeys(section))
        names.append(name);
    return names;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : FLines)
        if (line.Kind == LineKind::Section && !seen.contains(line.Name.toCaseFolded())) {
            seen.insert(line.Name.toCaseFolded());
            names.append(line.Name);
        }
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList result;
    for (const auto& [name, value] : SectionKeys(section))
        result.append(name + QLatin1Char('=') + value);
    return result;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    const QString sect = Trim(section);
    for (const Line& line : FLines)
        if (line.Kind == LineKind::Section && SameName(line.Name, sect))
            return true;
    return false;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return FindKey(section, ident) >= 0;
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident)
{
    qsizetype i;
    while ((i = FindKey(section, ident)) >= 0)
        FLines.erase(FLines.begin() + i);
}

void TMemIniFile::EraseSection(const QString& section)
{
    const QString sect = Trim(section);
    std::vector<Line> kept;
    bool erasing = false;
    for (Line& line : FLines) {
        if (line.Kind == LineKind::Section)
            erasing = SameName(line.Name, sect);
        if (!erasing)
            kept.push_back(std::move(line));
    }
    FLines = std::move(kept);
}

void TMemIniFile::UpdateFile()
{
    QString error;
    if (!WriteFileAtomic(FPath, Encode(), error))
        throw EIniFileException(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, error));
}
