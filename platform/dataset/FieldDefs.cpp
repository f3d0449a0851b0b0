/*
 * Keeps field and index definitions in lists whose names are unique regardless of case. Every
 * lookup by name goes through IndexOf, a linear search, and both Add methods use it to refuse a
 * duplicate before anything is appended.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/RecordStore.h"

// The result refers to the element inside the list, so set further properties such as Precision
// through it at once, before another Add can move the elements.
TFieldDef& TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required)
{
    if (name.trimmed().isEmpty())
        DatabaseError(QStringLiteral("Field name missing"));
    if (IndexOf(name) >= 0)
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    TFieldDef def;
    def.Name = name;
    def.DataType = dataType;
    def.Size = size;
    def.Required = required;
    FItems.append(def);
    return FItems.last();
}

int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &FItems[i];
}

// An unknown name gives false, the same answer as a field of another kind.
bool TFieldDefs::HoldsText(const QString& name) const
{
    const TFieldDef* def = Find(name);
    return def && ValueKindOf(def->DataType) == vkText;
}

bool TFieldDefs::HoldsInteger(const QString& name) const
{
    const TFieldDef* def = Find(name);
    return def && ValueKindOf(def->DataType) == vkInt;
}

// Order counts, and names are compared by exact case here, unlike in IndexOf: "Id" against "ID"
// makes the lists differ.
bool TFieldDefs::operator==(const TFieldDefs& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TFieldDef& a = FItems[i];
        const TFieldDef& b = other.FItems[i];
        if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size || a.Precision != b.Precision ||
            a.Required != b.Required || a.Kind != b.Kind)
            return false;
    }
    return true;
}

// An empty name is accepted here, but only once, since a second one is a duplicate.
TIndexDef& TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options)
{
    if (IndexOf(name) >= 0)
        DatabaseError(QStringLiteral("Duplicate index name '%1'").arg(name));
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    FItems.append(def);
    return FItems.last();
}

int TIndexDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TIndexDef* TIndexDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &FItems[i];
}

void TIndexDefs::Remove(const QString& name)
{
    const int i = IndexOf(name);
    // Relies on DatabaseError not returning, as removeAt would otherwise get -1.
    if (i < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    FItems.removeAt(i);
}
