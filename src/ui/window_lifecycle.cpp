/*
 * Wires the main window's parts together, brings it to its starting state and says goodbye on
 * closing. The constructor attaches navigation, parameter handlers and edit tick to one
 * MainWindow, and FirstShow then sets up map, folders, language and EQ. The form's OnClose runs
 * CloseRequest before it answers Quit.
 */
#include "ui/window_lifecycle.h"

#include "ui/form_texts.h"
#include "ui/language.h"
#include "ui/main_window.h"

namespace qv {

WindowLifecycle::WindowLifecycle(MainWindow& window)
    : w_(window), navigation_(window), handlers_(window), tick_(window) {
  navigation_.Attach();
  handlers_.Attach();
  tick_.Attach();
  AttachLanguageButton(w_);
  w_.form.OnClose = [this](Form&, CloseAction& action) {
    CloseRequest();
    action = CloseAction::Quit;
  };
}

// The click handlers hold the controller by reference, so it must outlive their last use.
void WindowLifecycle::AttachLink(LinkController& controller, LinkWindow& linkWindow) {
  handlers_.AttachLink(&controller, &linkWindow);
  if (auto* link = w_.form.Find<GlassButton>("LinkBtn"))
    link->OnClick = [&controller](GlassButton&) { controller.LinkBtnClick(); };
  if (auto* unlink = w_.form.Find<GlassButton>("UnLinkBtn"))
    unlink->OnClick = [&controller](GlassButton&) { controller.UnlinkbtnClick(); };
}

void WindowLifecycle::FirstShow(const StartPlace& place) {
  w_.form.SetCaption(std::string(BaseCaption));
  w_.BuildMap();
  storage_ = PrepareStorage(place.exeDir, place.userDirs, place.localeName);
  ApplyLanguage(w_, LanguageEnglish);
  w_.NonChineseLocale = storage_.NonChineseLocale;
  // The list is built from storage_, so PrepareStorage has to run first.
  if (RefreshPresetList) RefreshPresetList(storage_);
  ResetEq(w_.model, AllChannels);
  if (auto* music = w_.form.Find<BitmapButton>("MusPageBtn")) navigation_.SelectPage(*music);
  w_.WindowShown = true;
}

void WindowLifecycle::CloseRequest() {
  if (closed_) return;
  // Set before Goodbye, so a request arriving while that runs returns at once.
  closed_ = true;
  w_.link.Goodbye();
}

}  // namespace qv
