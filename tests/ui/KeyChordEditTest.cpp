// The key-chord field on the offscreen platform: it shows that it records (the prompt in a
// frame) from the focus until a chord is taken, cleared or the focus leaves, tells its owner
// when recording begins and ends, and puts the chord back when the focus leaves without one.
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "ui/KeyChordEdit.h"

class KeyChordEditTest : public QObject {
  Q_OBJECT

  struct TField {
    QWidget Window;
    QLineEdit* Other = new QLineEdit(&Window);
    TKeyChordEdit* Edit = new TKeyChordEdit(&Window);
    TField() {
      Other->move(0, 40);
      Window.show();
      Window.activateWindow();
    }
  };

  static bool ShowsRecording(const TKeyChordEdit& e) {
    return e.Recording() && e.text().isEmpty() &&
           e.placeholderText() == QString::fromUtf8(TKeyChordEdit::kRecordingText) &&
           e.styleSheet().contains(QStringLiteral("border"));
  }

 private slots:
  // Focus in: the prompt in a frame; a chord ends it, and the owner hears both.
  void recordsFromTheFocusUntilAChord() {
    TField f;
    QVERIFY(QTest::qWaitForWindowActive(&f.Window));
    f.Edit->SetChord({3, 81});
    QSignalSpy recording(f.Edit, &TKeyChordEdit::RecordingChanged);
    QSignalSpy chords(f.Edit, &TKeyChordEdit::ChordChanged);
    QVERIFY(!f.Edit->Recording());
    QCOMPARE(f.Edit->text(), QStringLiteral("Ctrl+Alt+Q"));

    f.Edit->setFocus();
    QTRY_VERIFY(f.Edit->hasFocus());
    QVERIFY(ShowsRecording(*f.Edit));
    QCOMPARE(recording.size(), 1);
    QCOMPARE(recording[0][0].toBool(), true);

    QTest::keyClick(f.Edit, Qt::Key_Control, Qt::ControlModifier);  // a modifier alone
    QVERIFY(f.Edit->Recording());
    QTest::keyClick(f.Edit, Qt::Key_F2);  // the program's close key: a chord here
    QVERIFY(!f.Edit->Recording());
    QCOMPARE(f.Edit->text(), QStringLiteral("F2"));
    QVERIFY(f.Edit->styleSheet().isEmpty());
    QCOMPARE(recording.size(), 2);
    QCOMPARE(recording[1][0].toBool(), false);
    QCOMPARE(chords.size(), 1);
    // Recording ended before the owner heard of the chord: its keys are back by then.
    QCOMPARE(f.Edit->Chord().Vk, 113u);

    // A click on the focused field records again.
    QTest::mouseClick(f.Edit, Qt::LeftButton);
    QVERIFY(ShowsRecording(*f.Edit));
    QCOMPARE(recording.size(), 3);
  }

  // Leaving without a chord puts the old one back; Backspace clears and ends recording.
  void focusOutAndClearEndRecording() {
    TField f;
    QVERIFY(QTest::qWaitForWindowActive(&f.Window));
    f.Edit->SetChord({8, 0x4D});
    QSignalSpy recording(f.Edit, &TKeyChordEdit::RecordingChanged);
    f.Edit->setFocus();
    QTRY_VERIFY(f.Edit->Recording());
    f.Other->setFocus();
    QTRY_VERIFY(!f.Edit->Recording());
    QCOMPARE(f.Edit->text(), QStringLiteral("Meta+M"));
    QCOMPARE(f.Edit->placeholderText(), QStringLiteral("无（按下组合键设置）"));
    QCOMPARE(recording.size(), 2);

    f.Edit->setFocus();
    QTRY_VERIFY(f.Edit->Recording());
    QTest::keyClick(f.Edit, Qt::Key_Backspace);
    QVERIFY(!f.Edit->Recording());
    QVERIFY(f.Edit->text().isEmpty());
    QCOMPARE(f.Edit->Chord().Vk, 0u);
  }
};

QTEST_MAIN(KeyChordEditTest)
#include "KeyChordEditTest.moc"
