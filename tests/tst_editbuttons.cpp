#include <QtTest>

class Test_editbuttons : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Test_editbuttons)
#include "tst_editbuttons.moc"
