#include "tools/orapg/ParseTree.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

using namespace Qt::Literals::StringLiterals;

struct TParseAttribute {
    const QString* Name;
    const QString* Value;
    mutable bool Read = false;
};

struct TParseElement {
    const QString* Tag = nullptr;
    TParseElement* Parent = nullptr;
    TParseElement* First = nullptr;
    TParseElement* Last = nullptr;
    TParseElement* Next = nullptr;
    const TParseAttribute* Attributes = nullptr;
    int AttributeCount = 0;
    // The nesting the depth limit counts (chain links do not add), and the
    // chain family of the element's expression kind (ChainFamily).
    int Depth = 0;
    int Family = 0;
    const QString* Text = nullptr;
    mutable bool Read = false;
    mutable bool Checked = false;
};

namespace {

const QString& Empty()
{
    static const QString empty;
    return empty;
}

// Names are compared a great many times by the walks, mostly against names
// of another length or first letter: those are told apart before the rest.
bool SameName(const QString& name, QStringView other)
{
    return name.size() == other.size() && (name.isEmpty() || (name.front() == other.front() &&
                                            std::memcmp(name.constData(), other.data(),
                                                        std::size_t(name.size()) * sizeof(QChar)) == 0));
}

// The hash of a text's UTF-16 code units, the same whether they are read
// from ASCII bytes or from a QString.
char16_t Unit(char c) { return static_cast<unsigned char>(c); }
char16_t Unit(QChar c) { return c.unicode(); }

template <typename Unit_>
quint32 HashUnits(const Unit_* p, qsizetype n)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ Unit(p[i])) * 0x100000001b3ULL;
    return quint32(h ^ (h >> 32));
}

bool SameUnits(const QString& s, const char* p, qsizetype n)
{
    if (s.size() != n)
        return false;
    const QChar* u = s.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (u[i].unicode() != static_cast<unsigned char>(p[i]))
            return false;
    return true;
}

bool SameUnits(const QString& s, const QChar* p, qsizetype n)
{
    return s.size() == n && std::memcmp(s.constData(), p, std::size_t(n) * sizeof(QChar)) == 0;
}

} // namespace

// Element names, attribute values and texts repeat all over a tree: each is
// kept once, in a deque (so that it stays put), found through an open
// table keyed on the hash of its code units, so that a text read from ASCII
// bytes is found without making a QString of it first.
struct TParseTree::TNames {
    struct TSlot {
        quint32 Hash = 0;
        const QString* Text = nullptr;
    };
    std::deque<QString> Texts;
    // The texts of elements read in pieces, each the element's own.
    std::deque<QString> Joined;
    // A small tree (one statement) holds a few dozen texts: the table grows
    // with the tree.
    std::vector<TSlot> Slots = std::vector<TSlot>(128);
    std::size_t Used = 0;
    // The names the loading itself looks at, compared by address.
    const QString* ExprType = &Find("expr_type", 9);
    const QString* FirstExpr = &Find("first_expr", 10);
    const QString* BinaryExpr = &Find("binary_expr", 11);

    template <typename Unit>
    const QString& Find(const Unit* p, qsizetype n)
    {
        const quint32 hash = HashUnits(p, n);
        const std::size_t mask = Slots.size() - 1;
        std::size_t i = hash & mask;
        for (; Slots[i].Text; i = (i + 1) & mask)
            if (Slots[i].Hash == hash && SameUnits(*Slots[i].Text, p, n))
                return *Slots[i].Text;
        const QString& s = Texts.emplace_back(Make(p, n));
        Slots[i] = {hash, &s};
        if (++Used * 2 > Slots.size())
            Grow();
        return s;
    }

private:
    static QString Make(const char* p, qsizetype n) { return QString::fromLatin1(p, n); }
    static QString Make(const QChar* p, qsizetype n) { return QString(p, n); }
    void Grow()
    {
        std::vector<TSlot> old(Slots.size() * 2);
        old.swap(Slots);
        const std::size_t mask = Slots.size() - 1;
        for (const TSlot& slot : old)
            if (slot.Text) {
                std::size_t i = slot.Hash & mask;
                while (Slots[i].Text)
                    i = (i + 1) & mask;
                Slots[i] = slot;
            }
    }
};

namespace {

// The family of a binary operator whose left-deep chains are walked as lists:
// 0 for any other kind.
int ChainFamily(QStringView exprType)
{
    if (exprType == u"concatenate_t"_s)
        return 1;
    if (exprType == u"arithmetic_plus_t"_s || exprType == u"arithmetic_minus_t"_s)
        return 2;
    if (exprType == u"arithmetic_times_t"_s || exprType == u"arithmetic_divide_t"_s)
        return 3;
    if (exprType == u"logical_and_t"_s)
        return 4;
    if (exprType == u"logical_or_t"_s)
        return 5;
    return 0;
}

const QString& AttributeOf(const TParseElement* e, QStringView name, bool markRead)
{
    for (int i = 0; i < e->AttributeCount; ++i)
        if (SameName(*e->Attributes[i].Name, name)) {
            if (markRead)
                e->Attributes[i].Read = true;
            return *e->Attributes[i].Value;
        }
    return Empty();
}

TParseElement* Marked(TParseElement* e)
{
    if (e)
        e->Read = true;
    return e;
}

} // namespace

TNode TNode::firstChildElement() const { return TNode(E ? Marked(E->First) : nullptr); }

TNode TNode::firstChildElement(QStringView Name) const
{
    if (!E)
        return {};
    for (TParseElement* c = E->First; c; c = c->Next)
        if (SameName(*c->Tag, Name))
            return TNode(Marked(c));
    return {};
}

TNode TNode::nextSiblingElement() const { return TNode(E ? Marked(E->Next) : nullptr); }

TNode TNode::nextSiblingElement(QStringView Name) const
{
    if (!E)
        return {};
    for (TParseElement* c = E->Next; c; c = c->Next)
        if (SameName(*c->Tag, Name))
            return TNode(Marked(c));
    return {};
}

const QString& TNode::tagName() const { return E ? *E->Tag : Empty(); }

TNode TNode::parent() const { return TNode(E ? E->Parent : nullptr); }

const QString& TNode::attribute(QStringView Name) const { return E ? AttributeOf(E, Name, true) : Empty(); }

// The first element of root's subtree, root first, for which found says
// true; null when none. Walked without recursion: a chain is a deep subtree.
template <typename F>
static TParseElement* FindInSubtree(TParseElement* root, F&& found)
{
    for (TParseElement* e = root; e;) {
        if (found(e))
            return e;
        if (e->First) {
            e = e->First;
            continue;
        }
        while (e != root && !e->Next)
            e = e->Parent;
        e = e == root ? nullptr : e->Next;
    }
    return nullptr;
}

template <typename F>
static void ForSubtree(TParseElement* root, F&& visit)
{
    FindInSubtree(root, [&](TParseElement* e) {
        visit(e);
        return false;
    });
}

QString TNode::text() const
{
    if (!E)
        return {};
    E->Read = true;
    if (!E->First)
        return E->Text ? *E->Text : QString();
    QString s;
    ForSubtree(E, [&](TParseElement* e) {
        e->Read = true;
        if (e->Text)
            s += *e->Text;
    });
    return s;
}

void TNode::MarkRead() const
{
    if (!E)
        return;
    ForSubtree(E, [](TParseElement* e) {
        e->Read = true;
        for (int i = 0; i < e->AttributeCount; ++i)
            e->Attributes[i].Read = true;
    });
}

TParseTree::TParseTree() : Names(std::make_unique<TNames>()) {}

TParseTree::~TParseTree() = default;

const QString& TParseTree::Intern(QStringView Text) { return Names->Find(Text.data(), Text.size()); }

struct TParseTree::TBuild {
    TParseTree& T;
    TParseElement* Current = nullptr;
    TParseElement* Opening = nullptr;
    // Attributes are kept by index until loading ends: the vector moves as
    // it grows.
    std::vector<qsizetype> FirstAttribute;
    // The texts joined so far, by element.
    QHash<const TParseElement*, QString*> Joined;
    bool TooDeep = false;

    explicit TBuild(TParseTree& tree) : T(tree) { FirstAttribute.reserve(T.Elements.capacity()); }

    // Each element has its '<'; were the room short, the elements would
    // move under the pointers that link them.
    // Names and texts come interned: the same name is the same address.
    bool Start(const QString& tag)
    {
        if (T.Elements.size() == T.Elements.capacity())
            return false;
        TParseElement& e = T.Elements.emplace_back();
        e.Tag = &tag;
        e.Parent = Current;
        FirstAttribute.push_back(qsizetype(T.Attributes.size()));
        Opening = &e;
        return true;
    }
    bool HasAttribute(const QString& name) const
    {
        for (std::size_t i = std::size_t(FirstAttribute.back()); i < T.Attributes.size(); ++i)
            if (T.Attributes[i].Name == &name)
                return true;
        return false;
    }
    void Attribute(const QString& name, const QString& value)
    {
        T.Attributes.push_back({&name, &value});
        ++Opening->AttributeCount;
        if (&name == T.Names->ExprType)
            Opening->Family = ChainFamily(value);
    }
    // False once the tree is too deep.
    bool Open()
    {
        TParseElement& e = *Opening;
        e.Depth = Current ? Current->Depth + 1 : 1;
        // A left operand of the same family as the expression two levels
        // up continues its chain: it nests no deeper than that expression.
        if (e.Family != 0 && Current && Current->Parent && e.Tag == T.Names->FirstExpr &&
            Current->Tag == T.Names->BinaryExpr && Current->Parent->Family == e.Family)
            e.Depth = Current->Parent->Depth;
        if (e.Depth > MaxParseTreeDepth) {
            TooDeep = true;
            return false;
        }
        if (!Current)
            T.RootElement = &e;
        else if (Current->Last)
            Current->Last = Current->Last->Next = &e;
        else
            Current->First = Current->Last = &e;
        Current = &e;
        return true;
    }
    void End() { Current = Current->Parent; }
    // A text read in pieces (round a comment, a processing instruction or a
    // child) is joined into the element's own copy, grown in place: a text
    // kept anew for each piece would hold every length of it, the square of
    // its size.
    void Text(const QString& text)
    {
        if (!Current)
            return;
        if (!Current->Text) {
            Current->Text = &text;
            return;
        }
        QString*& joined = Joined[Current];
        if (!joined)
            joined = &T.Names->Joined.emplace_back(*Current->Text);
        joined->append(text);
        Current->Text = joined;
    }
    void Finish()
    {
        std::size_t i = 0;
        for (TParseElement& e : T.Elements)
            e.Attributes = T.Attributes.data() + FirstAttribute[i++];
    }
};

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// A character that stands for itself in a text and in an attribute's value.
bool IsPlain(char ch)
{
    const auto u = static_cast<unsigned char>(ch);
    return u >= 0x20 && u < 0x80 && ch != '&' && ch != '<' && ch != ']';
}
// The first byte of [p, end) that is not plain; end when all are.
const char* PlainUpTo(const char* p, const char* end)
{
    while (p < end && IsPlain(*p))
        ++p;
    return p;
}
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void Append(QString& out, char32_t c)
{
    if (c < 0x10000) {
        out += QChar(char16_t(c));
    } else {
        out += QChar::highSurrogate(c);
        out += QChar::lowSurrogate(c);
    }
}

// One UTF-8 sequence from p on, p moved past it; false for a malformed one.
bool DecodeUtf8(const char*& p, const char* end, char32_t& c)
{
    const auto byte = [](char b) { return char32_t(static_cast<unsigned char>(b)); };
    const char32_t b0 = byte(*p);
    int more = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        more = 1, c = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        more = 2, c = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        more = 3, c = b0 & 0x07, min = 0x10000;
    else
        return false;
    if (end - p <= more)
        return false;
    for (int i = 1; i <= more; ++i) {
        const char32_t b = byte(p[i]);
        if ((b & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3F);
    }
    p += more + 1;
    return c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// &name; or &#n; or &#xh; from p on (at the '&'), p moved past it.
bool DecodeReference(const char*& p, const char* end, char32_t& c)
{
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', std::size_t(std::min<qsizetype>(end - p, 12))));
    if (!semicolon)
        return false;
    const QLatin1StringView name(p + 1, semicolon - p - 1);
    p = semicolon + 1;
    if (name == "lt"_L1)
        c = '<';
    else if (name == "gt"_L1)
        c = '>';
    else if (name == "amp"_L1)
        c = '&';
    else if (name == "quot"_L1)
        c = '"';
    else if (name == "apos"_L1)
        c = '\'';
    else if (name.startsWith('#')) {
        // Digits only: no sign, blank or prefix, as XML reads them.
        const bool hex = name.size() > 1 && name[1] == 'x';
        const qsizetype first = hex ? 2 : 1;
        c = 0;
        for (qsizetype i = first; i < name.size(); ++i) {
            const char d = name[i].toLatin1();
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            if (v < 0)
                return false;
            c = c * (hex ? 16 : 10) + char32_t(v);
        }
        // At most ten characters fit before the ';': no overflow.
        return name.size() > first && IsXmlChar(c);
    } else {
        return false;
    }
    return true;
}

// The text of [p, end) into out as XML reads it: references replaced, line
// ends made LF; in an attribute (Attribute) every line end and tab a blank.
// False for what XML refuses there, or a character out of UTF-8.
bool DecodeText(const char* p, const char* end, bool attribute, QString& out)
{
    out.resize(0);
    while (p < end) {
        const char ch = *p;
        // The characters that need no care, appended a run at a time.
        if (IsPlain(ch)) {
            const char* from = p;
            p = PlainUpTo(p + 1, end);
            out.append(QLatin1StringView(from, p - from));
            continue;
        }
        if (static_cast<unsigned char>(ch) < 0x80) {
            if (ch == '&') {
                char32_t c = 0;
                if (!DecodeReference(p, end, c))
                    return false;
                Append(out, c);
                continue;
            }
            if ((static_cast<unsigned char>(ch) < 0x20 && !IsXmlSpace(ch)) || (attribute && ch == '<') ||
                (!attribute && ch == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>'))
                return false;
            if (ch == '\r') {
                out += attribute ? u' ' : u'\n';
                p += p + 1 < end && p[1] == '\n' ? 2 : 1;
                continue;
            }
            out += attribute && IsXmlSpace(ch) ? u' ' : QChar(char16_t(ch));
            ++p;
            continue;
        }
        char32_t c = 0;
        if (!DecodeUtf8(p, end, c) || !IsXmlChar(c))
            return false;
        Append(out, c);
    }
    return true;
}

// The first place of a two-character text in [p, end); null when absent.
const char* Find(const char* p, const char* end, const char (&two)[3])
{
    const char* found = std::search(p, end, two, two + 2);
    return found == end ? nullptr : found;
}

// Whether [p, end) is UTF-8 of characters XML allows (a comment's or a
// processing instruction's, which are kept out of the tree).
bool IsXmlText(const char* p, const char* end)
{
    while (p < end) {
        const auto u = static_cast<unsigned char>(*p);
        if (u < 0x80) {
            if (u < 0x20 && !IsXmlSpace(*p))
                return false;
            ++p;
            continue;
        }
        char32_t c = 0;
        if (!DecodeUtf8(p, end, c) || !IsXmlChar(c))
            return false;
    }
    return true;
}

bool IsWhitespace(QStringView text)
{
    for (QChar c : text)
        if (!(c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'))
            return false;
    return true;
}

} // namespace

// Reads plain UTF-8 XML into a build, one method per construct; each gives
// false for what it leaves to QXmlStreamReader.
class TParseTree::TPlainReader {
public:
    TPlainReader(const QByteArray& Xml, TBuild& Build)
        : P(Xml.constData()), End(Xml.constData() + Xml.size()), Build(Build), Names(*Build.T.Names)
    {
        if (End - P >= 3 && std::memcmp(P, "\xEF\xBB\xBF", 3) == 0)
            P += 3;
    }

    bool Read()
    {
        if (StartsWith("<?xml") && End - P > 5 && IsXmlSpace(P[5]) && !Declaration())
            return false;
        while (P < End) {
            const bool read = *P != '<'         ? Characters()
                              : StartsWith("<!--") ? Comment()
                              : StartsWith("<?")   ? ProcessingInstruction()
                              : StartsWith("</")   ? EndTag()
                                                   : StartTag();
            if (!read)
                return false;
            if (Build.TooDeep)
                return true;
        }
        return RootDone;
    }

private:
    bool StartsWith(const char* text) const
    {
        const std::size_t n = std::strlen(text);
        return std::size_t(End - P) >= n && std::memcmp(P, text, n) == 0;
    }
    QLatin1StringView Name()
    {
        const char* from = P;
        if (P < End && IsNameStart(*P))
            while (++P < End && IsNameChar(*P)) {
            }
        return QLatin1StringView(from, P - from);
    }
    void SkipSpace()
    {
        while (P < End && IsXmlSpace(*P))
            ++P;
    }
    // `= "value"` after a name, blanks allowed round the `=`: the value's
    // end (its closing quote), P at its start; null when it does not read so.
    const char* Quoted()
    {
        SkipSpace();
        if (P >= End || *P != '=')
            return nullptr;
        ++P;
        SkipSpace();
        if (P >= End || (*P != '"' && *P != '\''))
            return nullptr;
        const char quote = *P++;
        return static_cast<const char*>(std::memchr(P, quote, std::size_t(End - P)));
    }

    // The declaration: version 1.0, then UTF-8 and standalone or not, each
    // optional; any other is QXmlStreamReader's.
    bool Declaration()
    {
        P += 5;
        const char* const names[] = {"version", "encoding", "standalone"};
        std::size_t next = 0;
        for (;;) {
            const bool spaced = P < End && IsXmlSpace(*P);
            SkipSpace();
            if (StartsWith("?>"))
                break;
            const QLatin1StringView pseudo = Name();
            // The version comes first; the others follow in their order.
            const std::size_t from = next;
            while (next < std::size(names) && pseudo != QLatin1StringView(names[next]))
                ++next;
            if (!spaced || next == std::size(names) || (from == 0 && next != 0))
                return false;
            const char* close = Quoted();
            if (!close)
                return false;
            const QLatin1StringView value(P, close - P);
            P = close + 1;
            const bool known = next == 0   ? value == "1.0"_L1
                               : next == 1 ? value.compare("UTF-8"_L1, Qt::CaseInsensitive) == 0
                                           : value == "yes"_L1 || value == "no"_L1;
            if (!known)
                return false;
            ++next;
        }
        P += 2;
        return next != 0;
    }
    // Text up to the next '<': only blanks outside the document element.
    bool Characters()
    {
        const char* from = P;
        const void* next = std::memchr(P, '<', std::size_t(End - P));
        P = next ? static_cast<const char*>(next) : End;
        const char* blank = from;
        while (blank < P && IsXmlSpace(*blank))
            ++blank;
        if (blank == P)
            return true;
        // Most texts are plain ASCII: found by their bytes, with no decoding.
        if (Build.Current && PlainUpTo(from, P) == P) {
            Build.Text(Names.Find(from, P - from));
            return true;
        }
        if (!DecodeText(from, P, false, Buffer))
            return false;
        const bool blankText = IsWhitespace(Buffer);
        if (!Build.Current && !blankText)
            return false;
        if (!blankText)
            Build.Text(Names.Find(Buffer.constData(), Buffer.size()));
        return true;
    }
    bool Comment()
    {
        const char* close = Find(P + 4, End, "--");
        if (!close || close + 2 >= End || close[2] != '>' || !IsXmlText(P + 4, close))
            return false;
        P = close + 3;
        return true;
    }
    bool ProcessingInstruction()
    {
        P += 2;
        const QLatin1StringView target = Name();
        if (target.isEmpty() || target.compare("xml"_L1, Qt::CaseInsensitive) == 0)
            return false;
        const char* close = Find(P, End, "?>");
        if (!close || (close > P && !IsXmlSpace(*P)) || !IsXmlText(P, close))
            return false;
        P = close + 2;
        return true;
    }
    bool EndTag()
    {
        P += 2;
        const QLatin1StringView tag = Name();
        SkipSpace();
        if (!Build.Current || P >= End || *P != '>' || !SameUnits(*Build.Current->Tag, tag.data(), tag.size()))
            return false;
        ++P;
        Close();
        return true;
    }
    // An element's start (or an empty element), with its attributes. A tree
    // too deep stops the reading (Build.TooDeep).
    bool StartTag()
    {
        ++P;
        const QLatin1StringView tag = Name();
        if (tag.isEmpty() || RootDone || !Build.Start(Names.Find(tag.data(), tag.size())))
            return false;
        for (;;) {
            const bool spaced = P < End && IsXmlSpace(*P);
            SkipSpace();
            if (P < End && (*P == '>' || *P == '/'))
                break;
            if (!spaced || !Attribute())
                return false;
        }
        const bool empty = *P == '/';
        if (empty && (P + 1 >= End || P[1] != '>'))
            return false;
        P += empty ? 2 : 1;
        if (!Build.Open())
            return true;
        if (empty)
            Close();
        return true;
    }
    // name="value" of the element being started; each name once.
    bool Attribute()
    {
        const QLatin1StringView attribute = Name();
        // A namespace is QXmlStreamReader's to read.
        if (attribute.isEmpty() || attribute.startsWith("xmlns"_L1))
            return false;
        const char* close = Quoted();
        if (!close)
            return false;
        const QString* value = nullptr;
        if (PlainUpTo(P, close) == close)
            value = &Names.Find(P, close - P);
        else if (DecodeText(P, close, true, Buffer))
            value = &Names.Find(Buffer.constData(), Buffer.size());
        else
            return false;
        P = close + 1;
        const QString& name = Names.Find(attribute.data(), attribute.size());
        if (Build.HasAttribute(name))
            return false;
        Build.Attribute(name, *value);
        return true;
    }
    void Close()
    {
        Build.End();
        RootDone = !Build.Current;
    }

    const char* P;
    const char* const End;
    TBuild& Build;
    TNames& Names;
    bool RootDone = false;
    QString Buffer;
};

bool TParseTree::ReadWithQt(const QByteArray& Xml, TBuild& Build, QString& Error)
{
    QXmlStreamReader reader(Xml);
    while (!reader.atEnd() && !Build.TooDeep) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!Build.Start(Intern(reader.qualifiedName()))) {
                reader.raiseError(u"mai multe elemente decat '<'"_s);
                break;
            }
            for (const QXmlStreamAttribute& a : reader.attributes())
                Build.Attribute(Intern(a.qualifiedName()), Intern(a.value()));
            Build.Open();
            break;
        }
        case QXmlStreamReader::EndElement: Build.End(); break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                Build.Text(Intern(reader.text()));
            break;
        default: break;
        }
    }
    if (Build.TooDeep || !reader.hasError())
        return true;
    Error = Xml.trimmed().isEmpty()
                ? u"Raspunsul serverului TO_XML este gol"_s
                : u"Raspunsul serverului TO_XML nu este XML valid (linia %1, coloana %2): %3"_s.arg(
                      QString::number(reader.lineNumber()), QString::number(reader.columnNumber()), reader.errorString());
    return false;
}

bool TParseTree::Load(const QByteArray& Xml, QString& Error)
{
    Error.clear();
    // Counted with memchr: QByteArray::count reads a byte at a time.
    std::size_t tags = 0;
    for (const char *p = Xml.constData(), *end = p + Xml.size();
         (p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)))); ++p)
        ++tags;
    auto start = [&] {
        Elements.clear();
        Attributes.clear();
        RootElement = nullptr;
        Elements.reserve(tags);
    };
    start();
    std::optional<TBuild> build(std::in_place, *this);
    bool loaded = TPlainReader(Xml, *build).Read();
    if (!loaded) {
        start();
        build.emplace(*this);
        loaded = ReadWithQt(Xml, *build, Error);
    }
    if (build->TooDeep || !loaded || !RootElement) {
        if (build->TooDeep)
            Error = u"Arborele XML are mai mult de %1 niveluri"_s.arg(MaxParseTreeDepth);
        else if (Error.isEmpty())
            Error = u"Raspunsul serverului TO_XML este gol"_s;
        Elements.clear();
        Attributes.clear();
        RootElement = nullptr;
        return false;
    }
    build->Finish();
    return true;
}

TNode TParseTree::Root() const { return TNode(RootElement); }

void TParseTree::SetChecked(TNode Node)
{
    if (Node.E)
        Node.E->Checked = true;
}

QStringList TParseTree::Unread(TNode Node)
{
    QStringList what;
    TParseElement* root = Node.E;
    for (TParseElement* e = root; e;) {
        const bool skip = e != root && e->Checked;
        if (!skip) {
            if (!e->Read && e != root)
                what.append(*e->Parent->Tag + u"/"_s + *e->Tag);
            for (int i = 0; i < e->AttributeCount; ++i)
                if (!e->Attributes[i].Read)
                    what.append(*e->Tag + u"@"_s + *e->Attributes[i].Name);
        }
        if (!skip && e->Read && e->First) {
            e = e->First;
            continue;
        }
        while (e != root && !e->Next)
            e = e->Parent;
        e = e == root ? nullptr : e->Next;
    }
    what.removeDuplicates();
    return what;
}

bool TParseTree::Contains(TNode Node, QStringView Name)
{
    // Stops at the first found: the walks ask this of whole routine bodies.
    return Node.E &&
           FindInSubtree(Node.E, [&](TParseElement* e) { return e != Node.E && SameName(*e->Tag, Name); });
}

QString TParseTree::Words(TNode Node)
{
    QStringList words;
    if (Node.E)
        ForSubtree(Node.E, [&](TParseElement* e) {
            if (e->Text && !e->Text->isEmpty())
                words.append(*e->Text);
        });
    return words.join(QLatin1Char(' '));
}

TNode ChildPath(const TNode& Node, std::initializer_list<QStringView> Names)
{
    TNode n = Node;
    for (QStringView name : Names) {
        if (n.isNull())
            break;
        n = n.firstChildElement(name);
    }
    return n;
}

int CountChildNodes(const TNode& Node, QStringView Name)
{
    int n = 0;
    for (TParseElement* c = Node.E ? Node.E->First : nullptr; c; c = c->Next)
        n += SameName(*c->Tag, Name) ? 1 : 0;
    return n;
}
