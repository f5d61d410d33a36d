// The main window's side of the clipboard picture: Cut and Copy put a
// picture of the clipboard layout on the system clipboard, drawn only when a
// program asks for it; at exit the user decides whether it stays there, and
// then it is drawn in full before the clipboard layout goes.
#include <QClipboard>
#include <QGuiApplication>

#include "database/layout.h"
#include "database/symbol.h"
#include "platform/messages.h"
#include "shell/clipboard_picture.h"
#include "shell/main_window.h"

namespace lom {

void TLomMainWindow::AnnounceClipboardPicture() {
  Layout& clipboard = engine_->ClipboardLayout();
  const SymbolDescription* main = clipboard.MainSymbol();
  if (!main) return;
  // The copy gave the main symbol the box of the copied selection.
  const BoundingBox& box = main->Bounds();
  const TLomEngine* engine = engine_.get();
  auto* picture = new ClipboardPicture(clipboard, int64_t{box.xmax} - box.xmin,
                                       int64_t{box.ymax} - box.ymin,
                                       [engine] { return engine->DrawSettingsForView(); });
  picture_ = picture;
  QGuiApplication::clipboard()->setMimeData(picture);
}

ClipboardPicture* TLomMainWindow::OfferedClipboardPicture() const {
  if (!picture_ || !picture_->Pending()) return nullptr;
  return QGuiApplication::clipboard()->mimeData() == picture_.data() ? picture_.data() : nullptr;
}

void TLomMainWindow::LeaveClipboardPicture() {
  ClipboardPicture* picture = OfferedClipboardPicture();
  if (!picture) return;
  if (Ask("Lomira4", "Leave data on clipboard for other applications?", MsgButtons::YesNo,
          MsgAnswer::Yes) == MsgAnswer::Yes)
    picture->RenderAll();
  else
    DropClipboardPicture();
}

void TLomMainWindow::DropClipboardPicture() {
  if (!picture_ || !picture_->Pending()) return;
  picture_->Forget();
  if (QGuiApplication::clipboard()->mimeData() == picture_.data()) QGuiApplication::clipboard()->clear();
}

}  // namespace lom
