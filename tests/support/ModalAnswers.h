#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal boxes a test opens (modal to their window), in order, so no test ever waits
// on one.
// Each answer gets the modal widget; its title is kept in `titles`.
class ModalAnswers : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget*)>;

    ModalAnswers();
    // A box that came with no answer left fails the test here; a test that expects some
    // reads `unexpected` and clears it.
    ~ModalAnswers() override;
    ModalAnswers& then(Answer answer);
    int pending() const { return static_cast<int>(answers_.size()); }
    // Whether some ModalAnswers (or a HandledHere) is there to answer the boxes now.
    static bool Answering();
    // While one lives, the test answers its boxes itself.
    struct HandledHere {
        HandledHere();
        ~HandledHere();
        HandledHere(const HandledHere&) = delete;
        HandledHere& operator=(const HandledHere&) = delete;
    };

    QStringList titles;
    QStringList texts;
    QStringList unexpected;  // boxes that came when no answer was left; closed at once

    // Ready-made answers.
    static Answer click(int standardButton);
    static Answer press(int key);
    static Answer type(const QString& text);  // types into the box's line edit, then OK
    static Answer cancel();
    static Answer closeWindow();

private:
    void poll();

    QTimer timer_;
    QList<Answer> answers_;
    QPointer<QWidget> last_;
};
