// SPDX-License-Identifier: MIT
#include "app/qt/busy_command.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <exception>
#include <memory>

namespace moonsheet {
namespace {

// What the user can do to a window; painting, layout and timers go on.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// While it lives, drops the user's input to one window and its controls but
// one, and shows the busy cursor. Other windows, such as a message box the
// command's texts bring up, stay usable.
class InputBlocker final : public QObject {
 public:
  InputBlocker(QWidget& window, const QWidget* stillUsable)
      : m_window(window), m_stillUsable(stillUsable) {
    QCoreApplication::instance()->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~InputBlocker() override {
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
  }
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr || widget->window() != &m_window || !IsUserInput(event->type()) ||
        (m_stillUsable != nullptr && widget == m_stillUsable)) {
      return false;
    }
    // A close request counts as refused only when it is ignored.
    if (event->type() == QEvent::Close) {
      event->ignore();
    } else {
      event->accept();
    }
    return true;
  }

 private:
  QWidget& m_window;
  const QWidget* m_stillUsable;
};

}  // namespace

void RunWhileBusy(QWidget& window, const GenerateCommand& command, int32_t startYear,
                  int32_t endYear, const MessageSink& showMessage, const QWidget* stillUsable) {
  QEventLoop untilDone;
  const MessageSink showOnGuiThread = [&](const std::string& text) {
    QMetaObject::invokeMethod(
        &untilDone, [&] { showMessage(text); }, Qt::BlockingQueuedConnection);
  };
  std::exception_ptr failure;
  const std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      command(startYear, endYear, showOnGuiThread);
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  // Queued to this thread: the loop ends even when the command is done
  // before the loop has started.
  QObject::connect(worker.get(), &QThread::finished, &untilDone, &QEventLoop::quit);
  {
    const InputBlocker blocker(window, stillUsable);
    worker->start();
    untilDone.exec();
    worker->wait();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace moonsheet
