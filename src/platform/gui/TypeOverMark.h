#pragma once
// The type-over mark of an entry box. A box that gets the focus holding text,
// or whose text failed a check, turns light blue; the first key typed then
// empties it and turns it white before the key goes in, so a wrong value is
// replaced without selecting it first. A click in the box or leaving it turns
// it white and keeps the text.
#include <QLineEdit>
#include <QObject>

namespace varsen {

class TypeOverMark : public QObject {
    Q_OBJECT
public:
    // Watches the box (an editable combo box's lineEdit() too); owned by it.
    explicit TypeOverMark(QLineEdit* box);

    void Mark();   // light blue, as after a failed check
    void Clear();  // white
    bool Marked() const { return marked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    bool marked_ = false;
};

}  // namespace varsen
