/*
 * Hands field changes to the stub while one is set.
 */
#include "framework/data/TavrDBEventPS.h"

void TTavrDBEventProxy::FieldChanged(QObject* sender, TField* field)
{
    if (FStub)
        FStub->FieldChanged(sender, field);
}
