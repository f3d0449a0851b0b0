/*
 * Builds a small in-memory people table and turns what a dataset does into plain strings that a
 * test can compare in one expectation. The table is returned with its field definitions but not
 * opened, so the caller can still add fields before opening it and appending rows. An event log
 * hooked onto a dataset gathers event names as they fire, while a separate walk over the rows
 * gives their values in cursor order.
 */
#pragma once
// Small helpers shared by the dataset tests.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDate>
#include <memory>
#include <string>
#include <vector>

// A table ID integer, NAME string(20), D date.
inline std::unique_ptr<TMemTable> MakePeopleTable()
{
    auto t = std::make_unique<TMemTable>();
    t->setObjectName(QStringLiteral("People"));
    t->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    return t;
}

// A persistent field of t, named and sized, answered for chaining.
inline TField* AddField(TDataSet& t, TField* f, const char* name, int size = 0)
{
    // Name and size are set first, so the field is already complete when it joins the dataset.
    f->SetFieldName(QLatin1String(name));
    f->SetSize(size);
    f->SetDataSet(&t);
    return f;
}

// Values go by position, so t's first three fields must take id, name and date in that order; an
// omitted date is passed as an invalid QVariant.
inline void AddPerson(TDataSet& t, int id, const QVariant& name, const QVariant& date = QVariant())
{
    t.AppendRecord({id, name, date});
}

// The names of the dataset events in the order they fired.
struct TEventLog {
    std::vector<std::string> Events;

    // The handlers keep a pointer to this log, so it must stay in place and outlive any event t
    // can still fire. Handlers set earlier on these events are replaced.
    void Attach(TDataSet& t)
    {
        auto hook = [this](const char* name) { return [this, name](TDataSet*) { Events.push_back(name); }; };
        t.BeforeOpen = hook("BeforeOpen");
        t.AfterOpen = hook("AfterOpen");
        t.BeforeClose = hook("BeforeClose");
        t.AfterClose = hook("AfterClose");
        t.BeforeInsert = hook("BeforeInsert");
        t.AfterInsert = hook("AfterInsert");
        t.BeforeEdit = hook("BeforeEdit");
        t.AfterEdit = hook("AfterEdit");
        t.BeforePost = hook("BeforePost");
        t.AfterPost = hook("AfterPost");
        t.BeforeCancel = hook("BeforeCancel");
        t.AfterCancel = hook("AfterCancel");
        t.BeforeDelete = hook("BeforeDelete");
        t.AfterDelete = hook("AfterDelete");
        t.BeforeScroll = hook("BeforeScroll");
        t.AfterScroll = hook("AfterScroll");
        t.BeforeRefresh = hook("BeforeRefresh");
        t.AfterRefresh = hook("AfterRefresh");
        t.OnNewRecord = hook("OnNewRecord");
    }

    std::string Text() const
    {
        std::string s;
        // The blank goes in only once s holds text: BeforeOpen then AfterOpen gives "BeforeOpen
        // AfterOpen", and an empty log gives "".
        for (const std::string& e : Events)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// The NAME values in cursor order, joined with blanks.
inline std::string Names(TDataSet& t, const char* field = "NAME")
{
    std::string s;
    const TBookmark mark = t.GetBookmark();
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) {
        const TField* f = t.FieldByName(QString::fromLatin1(field));
        // A null shows as <null>, which keeps it apart from an empty string: Ana followed by a
        // null gives "Ana <null>".
        s += (s.empty() ? "" : " ") + (f->IsNull() ? std::string("<null>") : f->AsString().toStdString());
    }
    // The walk ends at Eof, so the caller's row is restored, unless the bookmark marks no valid
    // record.
    if (t.BookmarkValid(mark))
        t.GotoBookmark(mark);
    t.EnableControls();
    return s;
}
