#pragma once
// Behaviour a program attaches to framework classes without deriving from
// them: customizer classes registered for a target class; an object of
// exactly that class makes one customizer of each when it comes up and runs
// its Customize with itself as sender.
#include "framework/data/DataState.h"

#include <QList>
#include <QObject>

class TTavrCustomizer : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE TTavrCustomizer() = default;
    virtual void Customize(QObject* sender) { Q_UNUSED(sender); }
    bool FReleaseOnRemove = false;
};

// A customizer class: the meta-object of a TTavrCustomizer descendant with a
// Q_INVOKABLE constructor without arguments.
using TTavrCustomizerClass = const QMetaObject*;
using TTavrCustomizerClasses = QList<TTavrCustomizerClass>;
using TTavrCustomizers = QList<TTavrCustomizer*>;

// Makes one customizer of the class (null when the class cannot make one).
TTavrCustomizer* NewCustomizer(TTavrCustomizerClass customizerClass);

class TTavrGlobalCustomizersManager {
public:
    // releaseOnDestroy is accepted for the callers and not kept.
    void RegisterCustomizer(const QMetaObject* objectClass, TTavrCustomizerClass customizerClass,
                            bool releaseOnDestroy = false);
    // The customizers of exactly that class, in registration order.
    TTavrCustomizerClasses GetCustomizers(const QMetaObject* objectClass) const;

private:
    QList<const QMetaObject*> FObjectClasses;
    QList<TTavrCustomizerClasses> FCustomizersList;
};

// The one registry, made by the data layer's start-up.
inline std::unique_ptr<TTavrGlobalCustomizersManager>& GlobalCustomizersManager = DataState.GlobalCustomizersManager;

// Implemented by the objects customizers attach to.
class ITavrCustomized {
public:
    virtual ~ITavrCustomized() = default;
    // The attached customizer at that position, null outside the list.
    virtual TTavrCustomizer* GetCustomizer(int index) const = 0;
    virtual void AddCustomizer(TTavrCustomizer* customizer) = 0;
    virtual void RemoveCustomizer(TTavrCustomizer* customizer) = 0;
    virtual void RemoveAll(bool freeOnRemove) = 0;
};

// The list behind ITavrCustomized, for the classes that implement it.
class TTavrCustomizerList : public ITavrCustomized {
public:
    ~TTavrCustomizerList() override;
    TTavrCustomizer* GetCustomizer(int index) const override;
    // Ignores null and a customizer already attached.
    void AddCustomizer(TTavrCustomizer* customizer) override;
    void RemoveCustomizer(TTavrCustomizer* customizer) override;
    void RemoveAll(bool freeOnRemove) override;
    int Count() const { return int(FCustomizers.size()); }
    // Makes and runs the registered customizers of the sender's exact class.
    void ApplyCustomizers(QObject* sender);

private:
    TTavrCustomizers FCustomizers;
};
