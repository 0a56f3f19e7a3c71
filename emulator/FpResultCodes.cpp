#include "FpResultCodes.h"

namespace FpResult {

QString describe(int code)
{
    switch (code) {
    case Success:
        return QStringLiteral("Ошибок нет");
    case InvalidValue:
        return QStringLiteral("Недопустимое значение");
    case NotSupported:
        return QStringLiteral("Не поддерживается в данной версии оборудования");
    case NoTransfer:
        return QStringLiteral("Передача данных не начата");
    case NoMoreRecords:
        return QStringLiteral("Нет больше элементов отчета");
    case ShiftOpen:
        return QStringLiteral("Операция невозможна при открытой смене");
    case NoLink:
        return QStringLiteral("Нет связи с ККМ");
    case NoTable:
        return QStringLiteral("Таблица не существует");
    case NoRow:
        return QStringLiteral("Ряд не существует");
    case NoField:
        return QStringLiteral("Поле не существует");
    case WrongFormat:
        return QStringLiteral("Неверный формат или значение");
    case ReadOnly:
        return QStringLiteral("Параметр доступен только для чтения");
    case PictureMemoryFull:
        return QStringLiteral("Память картинок заполнена");
    default:
        return QStringLiteral("Ошибка %1").arg(code);
    }
}

} // namespace FpResult
