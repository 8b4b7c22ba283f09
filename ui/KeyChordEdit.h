// A field that takes one key chord: a letter, digit or F-key with modifiers (Ctrl, Alt,
// Shift, Super), as the show/hide key. A letter or digit needs at least one modifier; an
// F-key may stand alone. Backspace or Delete without modifiers clears the field. The chord
// is kept in the stored form (Windows MOD_ bits and virtual-key code).
//
// The field records from the moment it takes the focus (or is clicked) until a chord is
// taken, the field is cleared or it loses the focus: it then says "请按下组合键…" inside a
// blue frame and grabs the keyboard, so a key another program holds reaches it too (the
// owner then learns from registering it that it is taken). RecordingChanged tells the owner,
// which suspends the program's own global keys meanwhile.
#pragma once
#include <QLineEdit>

#include "model/KeyChord.h"

class TKeyChordEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TKeyChordEdit(QWidget* parent = nullptr);

  TKeyChord Chord() const { return FChord; }
  // Shows a chord without announcing it.
  void SetChord(const TKeyChord& chord);
  // The chord's text, e.g. "Ctrl+Alt+Q"; "" for none.
  static QString ChordText(const TKeyChord& chord);
  bool Recording() const { return FRecording; }
  static constexpr const char* kRecordingText = "请按下组合键…";

 signals:
  // The user picked a chord or cleared the field.
  void ChordChanged(TKeyChord chord);
  // Recording began (true) or ended (false).
  void RecordingChanged(bool recording);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SetRecording(bool recording);

  TKeyChord FChord;
  bool FRecording = false;
};
