#include <QtTest>

class Test_selectsettings : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_selectsettings)
#include "tst_selectsettings.moc"
