#include "ui/KeyChordEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>

namespace {

constexpr uint32_t kModAlt = 1, kModControl = 2, kModShift = 4, kModWin = 8;

// The Windows virtual-key code of a Qt key: letters, digits, F1..F12; 0 for any other.
uint32_t VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  return 0;
}

int QtKeyOf(uint32_t vk) {
  if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + static_cast<int>(vk - 0x41);
  if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + static_cast<int>(vk - 0x30);
  if (vk >= 112 && vk <= 123) return Qt::Key_F1 + static_cast<int>(vk - 112);
  return 0;
}

constexpr char kIdlePlaceholder[] = "无（按下组合键设置）";
// A frame that stands out from the read-only field's usual one.
constexpr char kRecordingStyle[] =
    "TKeyChordEdit { border: 2px solid #1E6FD9; border-radius: 3px; background: #EEF5FF; }";

}  // namespace

TKeyChordEdit::TKeyChordEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);  // typed text never lands in the field; keys are read as a chord
  setPlaceholderText(QString::fromUtf8(kIdlePlaceholder));
  setContextMenuPolicy(Qt::NoContextMenu);
}

void TKeyChordEdit::SetRecording(bool recording) {
  if (recording == FRecording) return;
  FRecording = recording;
  if (recording) {
    setText({});  // the chord so far gives way to the prompt until a key comes
    setPlaceholderText(QString::fromUtf8(kRecordingText));
    setStyleSheet(QString::fromLatin1(kRecordingStyle));
    grabKeyboard();
  } else {
    releaseKeyboard();
    setStyleSheet({});
    setPlaceholderText(QString::fromUtf8(kIdlePlaceholder));
    setText(ChordText(FChord));
  }
  emit RecordingChanged(recording);
}

void TKeyChordEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  SetRecording(true);
}

void TKeyChordEdit::focusOutEvent(QFocusEvent* event) {
  SetRecording(false);
  QLineEdit::focusOutEvent(event);
}

void TKeyChordEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (hasFocus()) SetRecording(true);  // a click on the focused field records again
}

QString TKeyChordEdit::ChordText(const TKeyChord& chord) {
  const int key = QtKeyOf(chord.Vk);
  if (key == 0) return {};
  int combined = key;
  if (chord.Modifiers & kModControl) combined |= Qt::ControlModifier;
  if (chord.Modifiers & kModAlt) combined |= Qt::AltModifier;
  if (chord.Modifiers & kModShift) combined |= Qt::ShiftModifier;
  if (chord.Modifiers & kModWin) combined |= Qt::MetaModifier;
  return QKeySequence(combined).toString(QKeySequence::PortableText);
}

void TKeyChordEdit::SetChord(const TKeyChord& chord) {
  FChord = QtKeyOf(chord.Vk) != 0 ? chord : TKeyChord{};
  setText(ChordText(FChord));
}

void TKeyChordEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
    SetChord({});
    SetRecording(false);
    emit ChordChanged(FChord);
    return;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) {
    SetRecording(false);
    event->ignore();  // leave focus moves and the dialog's own keys alone
    return;
  }
  TKeyChord chord;
  chord.Vk = VirtualKeyOf(key);
  if (mods & Qt::AltModifier) chord.Modifiers |= kModAlt;
  if (mods & Qt::ControlModifier) chord.Modifiers |= kModControl;
  if (mods & Qt::ShiftModifier) chord.Modifiers |= kModShift;
  if (mods & Qt::MetaModifier) chord.Modifiers |= kModWin;
  const bool isFKey = chord.Vk >= 112 && chord.Vk <= 123;
  if (chord.Vk == 0 || (!isFKey && chord.Modifiers == 0)) {
    event->accept();  // a modifier alone, or a key this field does not take
    return;
  }
  SetChord(chord);
  // The program's keys come back first, then the owner takes the new chord (and learns
  // whether another program holds it).
  SetRecording(false);
  emit ChordChanged(FChord);
}
