#pragma once
// Carries field-change notifications from an edit form (its proxy) to the
// handlers of the data view that opened it (the view's stub).
#include <QObject>
#include <QPointer>
#include <functional>

class TField;
class TTavrDBEventStub;

using TTavrDBFieldChanged = std::function<void(QObject* sender, TField* field)>;

class TTavrDBEventProxy : public QObject {
    Q_OBJECT
public:
    explicit TTavrDBEventProxy(QObject* owner = nullptr) : QObject(owner) {}
    TTavrDBEventStub* Stub() const { return FStub; }
    void SetStub(TTavrDBEventStub* value) { FStub = value; }
    // Passes the change to the stub; dropped without one.
    void FieldChanged(QObject* sender, TField* field);

private:
    QPointer<TTavrDBEventStub> FStub;
};

// The proxy a form makes for itself at run time: never part of what is
// stored of the form.
class TNotPersistentEventProxy : public TTavrDBEventProxy {
    Q_OBJECT
public:
    using TTavrDBEventProxy::TTavrDBEventProxy;
};

class TTavrDBEventStub : public QObject {
    Q_OBJECT
public:
    explicit TTavrDBEventStub(QObject* owner = nullptr) : QObject(owner) {}
    TTavrDBFieldChanged OnFieldChanged;
    void FieldChanged(QObject* sender, TField* field)
    {
        if (OnFieldChanged)
            OnFieldChanged(sender, field);
    }
};
