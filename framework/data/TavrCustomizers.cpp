/*
 * Connects a registry of customizer classes with the lists that hold the live customizers of an
 * object. ApplyCustomizers looks up the sender's class in GlobalCustomizersManager, creates the
 * customizers registered for it, attaches each one and then runs it.
 */
#include "framework/data/TavrCustomizers.h"

TTavrCustomizer* NewCustomizer(TTavrCustomizerClass customizerClass)
{
    QObject* made = customizerClass ? customizerClass->newInstance() : nullptr;
    auto* customizer = qobject_cast<TTavrCustomizer*>(made);
    // An object of another class is deleted here, as nothing else holds it.
    if (!customizer)
        delete made;
    return customizer;
}

void TTavrGlobalCustomizersManager::RegisterCustomizer(const QMetaObject* objectClass,
                                                       TTavrCustomizerClass customizerClass, bool)
{
    int i = int(FObjectClasses.indexOf(objectClass));
    if (i < 0) {
        FObjectClasses.append(objectClass);
        i = int(FObjectClasses.size()) - 1;
    }
    // Both lists share one index, so the second is padded until slot i exists.
    while (FCustomizersList.size() <= i)
        FCustomizersList.append(TTavrCustomizerClasses());
    FCustomizersList[i].append(customizerClass);
}

TTavrCustomizerClasses TTavrGlobalCustomizersManager::GetCustomizers(const QMetaObject* objectClass) const
{
    const int i = int(FObjectClasses.indexOf(objectClass));
    return i < 0 ? TTavrCustomizerClasses() : FCustomizersList.value(i);
}

TTavrCustomizerList::~TTavrCustomizerList() { RemoveAll(true); }

TTavrCustomizer* TTavrCustomizerList::GetCustomizer(int index) const
{
    return index < 0 || index >= FCustomizers.size() ? nullptr : FCustomizers[index];
}

void TTavrCustomizerList::AddCustomizer(TTavrCustomizer* customizer)
{
    if (customizer && !FCustomizers.contains(customizer))
        FCustomizers.append(customizer);
}

// Detaches without deleting, so the object is no longer freed with the list.
void TTavrCustomizerList::RemoveCustomizer(TTavrCustomizer* customizer) { FCustomizers.removeAll(customizer); }

void TTavrCustomizerList::RemoveAll(bool freeOnRemove)
{
    if (freeOnRemove)
        qDeleteAll(FCustomizers);
    FCustomizers.clear();
}

void TTavrCustomizerList::ApplyCustomizers(QObject* sender)
{
    if (!GlobalCustomizersManager || !sender)
        return;
    // The match is on the exact meta-object, and metaObject() is virtual: inside a base
    // constructor it still names the base class. A second call for the same sender adds another
    // set.
    for (TTavrCustomizerClass cls : GlobalCustomizersManager->GetCustomizers(sender->metaObject())) {
        if (TTavrCustomizer* c = NewCustomizer(cls)) {
            AddCustomizer(c);
            c->Customize(sender);
        }
    }
}
