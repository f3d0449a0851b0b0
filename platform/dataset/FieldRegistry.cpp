#include "platform/dataset/FieldRegistry.h"

#include "platform/PlatformState.h"
#include "platform/dataset/Field.h"

#include <map>

namespace {

std::map<TFieldType, TFieldFactory>& Registry() { return PlatformState.FieldClasses; }

TField* PlatformField(TFieldType type, QObject* owner)
{
    switch (type) {
    case ftString: case ftFixedChar: return new TStringField(owner, type);
    case ftWideString: return new TWideStringField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftWord: return new TIntegerField(owner, ftWord);
    case ftAutoInc: return new TAutoIncField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftBCD: return new TBCDField(owner);
    case ftFMTBcd: return new TFMTBCDField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftTimeStamp: return new TSQLTimeStampField(owner);
    case ftMemo: return new TMemoField(owner);
    case ftWideMemo: return new TWideMemoField(owner);
    case ftBlob: case ftGraphic: case ftBytes: return new TBlobField(owner, type);
    case ftUnknown: break;
    }
    return nullptr;
}

} // namespace

TField* CreateDefaultField(TFieldType dataType, QObject* owner)
{
    const auto it = Registry().find(dataType);
    TField* field = it != Registry().end() ? it->second(owner) : PlatformField(dataType, owner);
    if (!field)
        DatabaseError(QStringLiteral("Field type %1 is not supported").arg(int(dataType)));
    return field;
}

void SetDefaultFieldClass(TFieldType dataType, TFieldFactory factory)
{
    if (factory)
        Registry()[dataType] = std::move(factory);
    else
        Registry().erase(dataType);
}

