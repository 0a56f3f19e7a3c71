<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>FpDeviceAddress</name>
    <message>
        <source>names no state file: use state:PATH</source>
        <translation>не называет файл состояния: укажите state:ПУТЬ</translation>
    </message>
    <message>
        <source>names no bus service: use dbus:NAME</source>
        <translation>не называет службу на шине: укажите dbus:ИМЯ</translation>
    </message>
    <message>
        <source>the device spec &quot;%1&quot; %2</source>
        <translation>адрес устройства «%1» %2</translation>
    </message>
    <message>
        <source>unknown device spec &quot;%1&quot;: use state:PATH or dbus:NAME</source>
        <translation>неизвестный адрес устройства «%1»: укажите state:ПУТЬ или dbus:ИМЯ</translation>
    </message>
</context>
<context>
    <name>FpStateFile</name>
    <message>
        <source>it is a folder, not a state file</source>
        <translation>это папка, а не файл состояния</translation>
    </message>
    <message>
        <source>it is a FIFO (named pipe), not a state file</source>
        <translation>это FIFO (именованный канал), а не файл состояния</translation>
    </message>
    <message>
        <source>it is a device, not a state file</source>
        <translation>это устройство, а не файл состояния</translation>
    </message>
    <message>
        <source>it is a socket, not a state file</source>
        <translation>это сокет, а не файл состояния</translation>
    </message>
    <message>
        <source>it is not a plain file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>; move it away or name another state file</source>
        <translation>; переместите его или укажите другой файл состояния</translation>
    </message>
    <message>
        <source>another program (see %1)</source>
        <translation>другой программой (см. %1)</translation>
    </message>
    <message>
        <source>%1 (pid %2</source>
        <translation>%1 (pid %2</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>другой программой</translation>
    </message>
    <message>
        <source> on %1</source>
        <translation> на %1</translation>
    </message>
    <message>
        <source>the device state file %1 is in use by %2; try again when it has ended</source>
        <translation>файл состояния устройства %1 занят программой %2; повторите, когда она закончит</translation>
    </message>
    <message>
        <source>%1 does not exist yet; the default device is used and saved there</source>
        <translation>%1 ещё нет; используется устройство по умолчанию, оно будет сохранено туда</translation>
    </message>
    <message>
        <source>cannot load the device state from %1: %2</source>
        <translation>не удалось загрузить состояние устройства из %1: %2</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>файла нет</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is not a regular file (a pipe or a device)</source>
        <translation>это не обычный файл (канал или устройство)</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB</source>
        <translation>файл больше %1 МБ</translation>
    </message>
    <message>
        <source>not a JSON document (%1 at offset %2)</source>
        <translation>не документ JSON (%1 по смещению %2)</translation>
    </message>
    <message>
        <source>the document is not a JSON object</source>
        <translation>документ не является объектом JSON</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date and time such as 2026-12-25T09:15:00</source>
        <translation>«%1» — не дата и время вида 2026-12-25T09:15:00</translation>
    </message>
    <message>
        <source>cannot save the device state to %1: %2</source>
        <translation>не удалось сохранить состояние устройства в %1: %2</translation>
    </message>
</context>
</TS>
