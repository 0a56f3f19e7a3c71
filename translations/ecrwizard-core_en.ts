<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ecrwizard</name>
    <message>
        <source>ККМ занята другой программой: %1. Ничего не записано; повторите, когда эта работа закончится.</source>
        <translation>the device is busy with another program: %1. Nothing was written; try again when that work has ended.</translation>
    </message>
    <message>
        <source>ККМ приняла запись, но не смогла её сохранить: %1</source>
        <translation>the device took the write, but could not save it: %1</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>Ошибка связи с драйвером при обращении к «%1»: %2</source>
        <translation>the link to the driver failed on &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Драйвер ответил на «%1» не тем, чем должен: (%2) вместо (%3).</source>
        <translation>the driver answered &quot;%1&quot; with (%2) instead of (%3).</translation>
    </message>
    <message>
        <source>Драйвер ответил на чтение «%1» не значением.</source>
        <translation>the driver answered the read of &quot;%1&quot; with no value.</translation>
    </message>
    <message>
        <source>Не удалось записать свойство драйвера «%1».</source>
        <translation>cannot write the driver property &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Объект драйвера не имеет члена «%1».</source>
        <translation>the driver object has no member &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Член драйвера «%1» вернул значение неожиданного типа (%2).</source>
        <translation>the driver member &quot;%1&quot; returned a value of an unexpected type (%2).</translation>
    </message>
    <message>
        <source>Не удалось вызвать метод драйвера «%1».</source>
        <translation>cannot call the driver method &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Объект драйвера не задан.</source>
        <translation>no driver object is given.</translation>
    </message>
    <message>
        <source>Объект драйвера имеет неподходящий тип (%1).</source>
        <translation>the driver object is of an unsuitable type (%1).</translation>
    </message>
    <message>
        <source>Свойство драйвера «%1» не допускает записи.</source>
        <translation>the driver property &quot;%1&quot; cannot be written.</translation>
    </message>
    <message>
        <source>Драйвер ответил на «%1» не на все настройки.</source>
        <translation>the driver answered &quot;%1&quot; for only some of the settings.</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1: %2</source>
        <translation>cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>файл больше %1 МБ</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a plain file</translation>
    </message>
    <message>
        <source>в имени раздела перевод строки</source>
        <translation>a section name holds a line break</translation>
    </message>
    <message>
        <source>недопустимое имя ключа «%1»</source>
        <translation>the key name &quot;%1&quot; is not allowed</translation>
    </message>
    <message>
        <source>в значении ключа «%1» перевод строки</source>
        <translation>the value of the key &quot;%1&quot; holds a line break</translation>
    </message>
    <message>
        <source>Файл %1, раздел [%2], ключ &quot;%3&quot;: настройка %4 уже задана выше; записана первая из её записей, эта пропущена.</source>
        <translation>file %1, section [%2], key &quot;%3&quot;: setting %4 is set above already; its first entry is written, this one passed over.</translation>
    </message>
    <message numerus="yes">
        <source>Файл %1: ещё записей настроек, уже заданных выше: %2; все они пропущены.</source>
        <translation>
            <numerusform>file %1: %2 more entry of a setting set above already; passed over.</numerusform>
            <numerusform>file %1: %2 more entries of settings set above already; all passed over.</numerusform>
        </translation>
    </message>
    <message>
        <source>Файл %1, раздел [%2]</source>
        <translation>File %1, section [%2]</translation>
    </message>
    <message>
        <source>, ключ &quot;%1&quot;</source>
        <translation>, key &quot;%1&quot;</translation>
    </message>
    <message>
        <source>, значение &quot;%1&quot;</source>
        <translation>, value &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ключ не является целым числом</source>
        <translation>the key is not a whole number</translation>
    </message>
    <message>
        <source>значение не является числом: &quot;%1&quot;</source>
        <translation>the value is not a number: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Картинки не загружены.</source>
        <translation>The pictures were not loaded.</translation>
    </message>
    <message>
        <source>Память картинок очищена, загружено картинок: %1.</source>
        <translation>The picture memory was cleared; pictures loaded: %1.</translation>
    </message>
    <message>
        <source> Картинка %1 загружена не полностью.</source>
        <translation> Picture %1 was loaded only in part.</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом обмена настройками: в нём нет ни одного из разделов [ECR], [Values], [Captions] и [Pictures].</source>
        <translation>%1 is not a settings exchange file: it has none of the sections [ECR], [Values], [Captions] and [Pictures].</translation>
    </message>
    <message>
        <source>Файл %1 записан в UTF-8, но байт 0x%2 по смещению %3 — не UTF-8: файл повреждён.</source>
        <translation>the file %1 says it is UTF-8, but the byte 0x%2 at offset %3 is not: the file is damaged.</translation>
    </message>
    <message>
        <source>Файл %1 оборван: его последняя строка не закончена.</source>
        <translation>the file %1 is cut short: its last line does not end.</translation>
    </message>
    <message>
        <source>Файл %1, раздел [ECR], ключ &quot;%2&quot;: число записей — не целое число: &quot;%3&quot;.</source>
        <translation>file %1, section [ECR], key &quot;%2&quot;: the number of entries is not a whole number: &quot;%3&quot;.</translation>
    </message>
    <message numerus="yes">
        <source>Файл %1 оборван или дополнен: в нём записей %2, а его заголовок ([ECR] %3) говорит о %4.</source>
        <translation>
            <numerusform>the file %1 is cut short or added to: it holds %2 entry, and its header ([ECR] %3) says %4.</numerusform>
            <numerusform>the file %1 is cut short or added to: it holds %2 entries, and its header ([ECR] %3) says %4.</numerusform>
        </translation>
    </message>
    <message>
        <source>Файл %1 не найден.</source>
        <translation>the file %1 does not exist.</translation>
    </message>
    <message>
        <source>%1 — папка, а не файл настроек.</source>
        <translation>%1 is a folder, not a settings file.</translation>
    </message>
    <message>
        <source>%1 — канал или устройство, а не файл настроек.</source>
        <translation>%1 is a pipe or a device, not a settings file.</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>запись не выполнена</source>
        <translation>the write was not done</translation>
    </message>
    <message>
        <source>имя файла не задано</source>
        <translation>no file name is given</translation>
    </message>
    <message>
        <source>файл защищён от записи</source>
        <translation>the file is write-protected</translation>
    </message>
    <message>
        <source>нет папки %1</source>
        <translation>there is no folder %1</translation>
    </message>
    <message>
        <source>имя файла длиннее, чем допускает папка</source>
        <translation>the name is longer than the folder allows</translation>
    </message>
    <message>
        <source>в папке %1 нельзя создать файл: %2</source>
        <translation>no file can be made in the folder %1: %2</translation>
    </message>
    <message>
        <source>в папке %1 нельзя создать временный файл</source>
        <translation>no temporary file can be made in the folder %1</translation>
    </message>
    <message>
        <source>файл не открыт</source>
        <translation>the file is not open</translation>
    </message>
    <message>
        <source>Драйвер ответил на «%1» не тем, чем должен: %2 ответов на %3 настроек.</source>
        <translation>the driver answered &quot;%1&quot; with %2 answers for %3 settings.</translation>
    </message>
</context>
</TS>
