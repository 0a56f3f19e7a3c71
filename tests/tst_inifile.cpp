#include <QtTest>

class Test_inifile : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_inifile)
#include "tst_inifile.moc"
