/*
 * Exercises the customizer registry and the list that builds and runs customizers, the link that
 * enables a button by a dataset's edit state, and the proxy that passes field changes to a stub.
 * The two test customizers each append a letter to the sender's "log" property, so the property
 * shows which ran and in what order. The data tests share a one-row memory table. Because the
 * Q_OBJECT classes are declared in this .cpp, its .moc output is included at the end.
 */
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBDataLink.h"
#include "framework/data/TavrDBEventPS.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

class BaseTarget : public QObject {
    Q_OBJECT
};
class DerivedTarget : public BaseTarget {
    Q_OBJECT
};

class CustA : public TTavrCustomizer {
    Q_OBJECT
public:
    // Q_INVOKABLE exposes the constructor to QMetaObject::newInstance, which can build an object
    // from its meta-object; a meta-object is all that registration receives.
    Q_INVOKABLE CustA() = default;
    void Customize(QObject* sender) override { sender->setProperty("log", sender->property("log").toString() + S("A")); }
};
class CustB : public TTavrCustomizer {
    Q_OBJECT
public:
    Q_INVOKABLE CustB() = default;
    void Customize(QObject* sender) override { sender->setProperty("log", sender->property("log").toString() + S("B")); }
};

// CreateDataSet opens the table, so the field definition has to come first. Afterwards the table
// holds COD = 1 and is browsing, not editing.
void MakeTable(TMemTable& t)
{
    t.FieldDefs().Add(S("COD"), ftInteger);
    t.CreateDataSet();
    t.AppendRecord({1});
}
} // namespace

TEST(CustomizersTest, RegistryAnswersExactClassesInOrder)
{
    TTavrGlobalCustomizersManager m;
    m.RegisterCustomizer(&BaseTarget::staticMetaObject, &CustA::staticMetaObject, true);
    m.RegisterCustomizer(&BaseTarget::staticMetaObject, &CustB::staticMetaObject);
    // A second registration of the same pair is kept, so CustA appears both first and last in the
    // answer.
    m.RegisterCustomizer(&BaseTarget::staticMetaObject, &CustA::staticMetaObject);
    EXPECT_EQ(m.GetCustomizers(&BaseTarget::staticMetaObject),
              TTavrCustomizerClasses({&CustA::staticMetaObject, &CustB::staticMetaObject, &CustA::staticMetaObject}));
    // Inheriting from BaseTarget gives DerivedTarget nothing: the lookup does not climb to the
    // base class.
    EXPECT_TRUE(m.GetCustomizers(&DerivedTarget::staticMetaObject).isEmpty());
    m.RegisterCustomizer(&DerivedTarget::staticMetaObject, &CustB::staticMetaObject);
    EXPECT_EQ(m.GetCustomizers(&DerivedTarget::staticMetaObject), TTavrCustomizerClasses({&CustB::staticMetaObject}));
}

TEST(CustomizersTest, CustomizedObjectsMakeAndRunTheirCustomizers)
{
    TStateGuard state{DataState};
    // ApplyCustomizers receives only the target, so its registrations have to be in this global
    // before the call.
    GlobalCustomizersManager = std::make_unique<TTavrGlobalCustomizersManager>();
    GlobalCustomizersManager->RegisterCustomizer(&BaseTarget::staticMetaObject, &CustB::staticMetaObject);
    GlobalCustomizersManager->RegisterCustomizer(&BaseTarget::staticMetaObject, &CustA::staticMetaObject);

    BaseTarget target;
    TTavrCustomizerList list;
    list.ApplyCustomizers(&target);
    EXPECT_EQ(target.property("log").toString(), S("BA"));
    EXPECT_EQ(list.Count(), 2);
    // Valid indexes run from 0 to Count() - 1; with two entries, -1 and 2 are the nearest misses
    // and give null.
    EXPECT_EQ(list.GetCustomizer(-1), nullptr);
    EXPECT_EQ(list.GetCustomizer(2), nullptr);
    TTavrCustomizer* first = list.GetCustomizer(0);
    ASSERT_NE(first, nullptr);
    // Adding a customizer the list already holds, or null, changes nothing.
    list.AddCustomizer(first);
    list.AddCustomizer(nullptr);
    EXPECT_EQ(list.Count(), 2);
    list.RemoveCustomizer(first);
    EXPECT_EQ(list.Count(), 1);
    // RemoveCustomizer only takes the object out of the list, so freeing it is left to the test.
    delete first;
    list.RemoveAll(true);
    EXPECT_EQ(list.Count(), 0);

    DerivedTarget derived; // nothing registered for exactly this class
    list.ApplyCustomizers(&derived);
    EXPECT_EQ(list.Count(), 0);
}

TEST(DataLinkTest, ButtonFollowsTheEditState)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        TMemTable t;
        TDataSource ds;
        QPushButton button;
        TTavrDBButtonStateDataLink link(&button);
        link.SetInverted(inverted);
        link.SetDataSource(&ds);
        // The dataset is still closed when attached; MakeTable opens it, so the first expectation
        // depends on the link noticing the opening.
        ds.SetDataSet(&t);
        MakeTable(t);
        EXPECT_EQ(button.isEnabled(), inverted);
        t.Edit();
        EXPECT_EQ(button.isEnabled(), !inverted);
        t.Post();
        EXPECT_EQ(button.isEnabled(), inverted);
        // Inserting counts as editing, just as Edit does: with inverted false the button is
        // enabled here and disabled while browsing.
        t.Insert();
        EXPECT_EQ(button.isEnabled(), !inverted);
        t.Cancel();
        // A closed dataset leaves the button as it was.
        const bool before = button.isEnabled();
        t.Close();
        EXPECT_EQ(button.isEnabled(), before);
    }
}

TEST(EventProxyTest, FieldChangesReachTheStubHandler)
{
    TMemTable t;
    MakeTable(t);
    TTavrDBEventProxy proxy;
    QObject sender;
    proxy.FieldChanged(&sender, t.Fields()[0]); // no stub: dropped
    TTavrDBEventStub stub;
    proxy.SetStub(&stub);
    proxy.FieldChanged(&sender, t.Fields()[0]); // no handler: dropped
    QList<QPair<QObject*, TField*>> seen;
    stub.OnFieldChanged = [&](QObject* s, TField* f) { seen.append({s, f}); };
    proxy.FieldChanged(&sender, t.Fields()[0]);
    // One entry means the two earlier calls were dropped, not held back until a handler existed.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].first, &sender);
    EXPECT_EQ(seen[0].second, t.Fields()[0]);
    {
        // This stub dies at the closing brace while it is the proxy's current one, so the next
        // call must neither touch it nor fall back to the earlier stub.
        TTavrDBEventStub gone;
        proxy.SetStub(&gone);
    }
    proxy.FieldChanged(&sender, t.Fields()[0]); // the freed stub is forgotten
    EXPECT_EQ(seen.size(), 1);
}

#include "CustomizersTest.moc"
