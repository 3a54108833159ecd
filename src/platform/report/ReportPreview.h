// The preview of a report's prepared pages and its outputs. TfrxPreview is
// the page view (pages one under the other at a zoom, page navigation,
// find, a page count); TfrxPreviewForm is the preview window around it
// (tool bar, thumbnails, outline, page setup, print, export through the
// filters that exist, PDF, mail, fax and zip), and its Init is the
// automatic path that produces the outputs named by the run's Auto keys
// without showing anything.
//
// The window reads the run's whole parameter list from frxPreview::Params
// (the keys of the report run: PrintPrinter, PdfFileName, MailTo ...) and
// writes PrintResult there: each output that succeeds adds its code once,
// ";PDF", ";MAIL", ";FAX" and ";ZIP" in the order they were done, except
// printing: a printed report gives ";IMP" alone, the value the callers
// compare with. A failed output raises EfrxOutputError with a clear
// message and adds nothing. docs/report-output.md lists the keys
// read and the codes.
//
// Mail and fax leave the engine through frxSendHook, which the program
// fills (the report package: the server's mail and fax jobs); the engine
// sends nothing itself. The password keys (PdfPassword,
// MailLoginPassword) are never written to a log line, an error text or a
// file beside the output, and the mail account is not handed to the hook.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBox.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Exceptions.h"

class TBitmap;
class TSpeedButton;
class TComboBox;
class TEdit;
class TPanel;
class TStatusBar;
class TTreeView;
class TfrxCustomExportFilter;
class TfrxPreviewSheet;

// An output of the preview that could not be produced.
TAV_DECLARE_EXCEPTION(EfrxOutputError, Exception)

namespace frxPreview {
// The parameter list of the run being shown (Name=Value lines, names
// without regard to case); not owned. None: the outputs take their
// defaults and PrintResult is written nowhere.
extern TStrings* Params;
}  // namespace frxPreview

// The codes PrintResult is made of.
inline constexpr const char* frxResultPrinted = ";IMP";
inline constexpr const char* frxResultPdf = ";PDF";
inline constexpr const char* frxResultMail = ";MAIL";
inline constexpr const char* frxResultFax = ";FAX";
inline constexpr const char* frxResultZip = ";ZIP";

// ---- mail and fax -------------------------------------------------------------------

enum TfrxSendKind { skMail, skFax };

// A document to send: the report as a PDF file first among the
// attachments, then the files of MailJoin. The files exist until the hook
// returns. Lists are split at ";" ("~" in the parameters already read as
// ";"), blanks trimmed, empty items dropped.
struct TfrxSendRequest {
  TfrxSendKind Kind = skMail;
  std::vector<std::string> Attachments;
  std::string Title;  // the report's title
  // Mail (MailFrom, MailTo, MailCc, MailCci, MailSubject, MailBody,
  // MailList, MailReceiverName, MailUserName, MailSendDate, MailPrinterOut).
  std::string From;
  std::vector<std::string> To, Cc, Bcc;
  std::string Subject, Body;
  // Both: the distribution lists (MailList, FaxList), the receiver's and
  // the sender's names, the send date as given, the printer named for a
  // paper copy.
  std::vector<std::string> Lists;
  std::string ReceiverName, UserName, SendDate, PrinterOut;
  // Fax (FaxNumber, FaxComment, FaxStationID).
  std::string FaxNumber, Comment, StationID;
};

// Sends the request (queues it): true when accepted, else false with the
// reason in Error. Unset: mail and fax fail with "Aucun envoi de courriels
// ni de télécopies n'est installé".
extern std::function<bool(const TfrxSendRequest& Request, std::string& Error)> frxSendHook;

// ---- ties to the program ------------------------------------------------------------------

// The preview's button images by name from the program's image registry
// (false: none, the button shows its caption), and the program's Boolean
// flags by name (the three that hide the PDF, mail and fax buttons).
struct TfrxPreviewHooks {
  std::function<bool(const std::string& Name, TBitmap& Bitmap)> Image;
  std::function<bool(const std::string& Flag)> Flag;
};
TfrxPreviewHooks& frxPreviewHooks();
inline constexpr const char* frxHidePdfButton = "TAVFASTREPORT_HIDE_PDF_BUTTON";
inline constexpr const char* frxHideMailButton = "TAVFASTREPORT_HIDE_MAIL_BUTTON";
inline constexpr const char* frxHideFaxButton = "TAVFASTREPORT_HIDE_FAX_BUTTON";

// ---- the page view ------------------------------------------------------------------------

// The prepared pages of a report one under the other, centred, on a grey
// ground, scrolled with the bars, the wheel and the keys (Page Up and
// Page Down, Home, End). As thumbnails it marks the page another view
// shows, and a click there shows that page.
class TfrxPreview : public TScrollBox {
  TAV_PERSISTENT(TfrxPreview)
public:
  explicit TfrxPreview(TComponent* AOwner);
  ~TfrxPreview() override;

  // The report whose prepared pages are shown (nullptr: none).
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value);
  // Takes the prepared pages again (after a prepare); the page shown stays
  // when it is still there.
  void RefreshPages();

  int PageCount() const;
  // The page shown, from 1 (0 without pages); setting it scrolls to the
  // page's top, kept within 1 .. PageCount.
  int PageNo() const { return FPageNo; }
  void SetPageNo(int Value);
  void First() { SetPageNo(1); }
  void Prior() { SetPageNo(FPageNo - 1); }
  void Next() { SetPageNo(FPageNo + 1); }
  void Last() { SetPageNo(PageCount()); }

  // Scale of the pages (1: 100 %), kept within 0.1 and 5; ZoomMode other
  // than zmDefault fits the zoom to the view's width or to a whole page.
  double Zoom() const { return FZoom; }
  void SetZoom(double Value);
  TfrxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TfrxZoomMode Value);
  void ZoomIn() { SetZoom(FZoom * 1.25); }
  void ZoomOut() { SetZoom(FZoom / 1.25); }

  // Looks for Text in the text objects' texts (letter case ignored unless
  // CaseSensitive), after the last find (from the first page with
  // FromTop, or when there was none): true with its page shown and the
  // object marked; false when there is no further one.
  bool Find(const std::string& Text, bool CaseSensitive = false, bool FromTop = false);
  bool FindNext() { return Find(FFindText, FFindCase, false); }
  int FoundPage() const { return FFoundPage; }
  TfrxView* FoundView() const { return FFoundView; }

  // A thumbnail view: small pages with their numbers; the page of Target
  // marked, a click shows it there.
  void SetThumbnailsOf(TfrxPreview* Target);
  bool IsThumbnails() const { return FTarget != nullptr; }

  // Called when the page shown changes.
  TNotifyEvent OnPageChanged;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void Resize() override;

private:
  friend class TfrxPreviewSheet;
  void Layout();
  void Scrolled();
  double PageTop(int Index) const;  // pixels in the sheet
  void PaintSheet(TCanvas& Canvas, const TRect& Clip);
  void SheetClick(int X, int Y);
  void SetShownPage(int Value);

  TfrxReport* FReport = nullptr;
  TfrxPreviewSheet* FSheet = nullptr;
  TfrxPreview* FTarget = nullptr;  // thumbnails of
  std::vector<TfrxPreview*> FThumbnails;
  int FPageNo = 0;
  double FZoom = 1;
  TfrxZoomMode FZoomMode = zmDefault;
  std::vector<double> FTops;  // each page's top in the sheet
  std::string FFindText;
  bool FFindCase = false;
  int FFoundPage = 0;
  TfrxView* FFoundView = nullptr;
  int FFoundIndex = -1;  // among the page's objects
  bool FLayingOut = false;
};

// ---- the window -----------------------------------------------------------------------------

class TfrxPreviewForm : public TForm {
  TAV_PERSISTENT(TfrxPreviewForm)
public:
  explicit TfrxPreviewForm(TComponent* AOwner);
  ~TfrxPreviewForm() override;

  TfrxPreview* Preview() const { return FPreview; }
  // Shows the report's prepared pages with its PreviewOptions and title;
  // the window becomes the report's preview window until it goes.
  void SetReport(TfrxReport* Report);
  TfrxReport* Report() const { return FPreview->Report(); }

  // The automatic path: the outputs whose key among AutoPrint, AutoPdf,
  // AutoMail and AutoFax is "True" (any case), in that order, without
  // showing anything. The first that fails raises EfrxOutputError (the
  // outputs done before it keep their codes).
  void Init();

  // The outputs, as their buttons do them (Interactive: the dialogs they
  // open; otherwise the parameters alone decide); PrintResult written.
  bool PrintReport(bool Interactive);
  void PdfReport(bool Interactive);
  void MailReport(bool Interactive);
  void FaxReport(bool Interactive);
  void ZipReport(bool Interactive);
  // Writes the pages through Filter to a file chosen in a dialog (Quick:
  // every page, no question but the file's name).
  void ExportReport(TfrxCustomExportFilter& Filter, bool Quick);

  // The tool bar's buttons by name ("PrintB", "PdfB", "MailB", "FaxB",
  // "ZipB", "ExportB", "ExportQuickB", "ZoomInB", "ZoomOutB", "FindB",
  // "FindNextB", "PageSetupB", "OutlineB", "ThumbB", "FirstB", "PriorB",
  // "NextB", "LastB", "CloseB"); nullptr for another name.
  TSpeedButton* Button(const std::string& Name) const;
  TComboBox* ZoomBox() const { return FZoomCB; }
  TEdit* PageEdit() const { return FPageE; }
  bool ThumbnailsVisible() const;
  void SetThumbnailsVisible(bool Value);
  bool OutlineVisible() const;
  void SetOutlineVisible(bool Value);
  TfrxPreview* Thumbnails() const { return FThumbnails; }
  TTreeView* Outline() const { return FOutline; }
  // The texts of the status bar ("Page 2 / 3").
  std::string StatusText() const;

  void KeyDown(Word& Key, TShiftState Shift) override;

protected:
  void Resize() override;

private:
  void BuildTools();
  void LayoutTools();
  void ApplyOptions();
  void PageChanged();
  void FillOutline();
  void ShowError(const std::exception& E);
  void PageSetup();
  void AskFind(bool Next);
  void AddResult(const char* Code);
  std::string PdfTo(const std::string& Folder);
  void Send(TfrxSendKind Kind, bool Interactive);

  TfrxPreview* FPreview = nullptr;
  TfrxPreview* FThumbnails = nullptr;
  TTreeView* FOutline = nullptr;
  TPanel* FTools = nullptr;
  TPanel* FSide = nullptr;
  TComboBox* FZoomCB = nullptr;
  TEdit* FPageE = nullptr;
  TStatusBar* FStatus = nullptr;
  std::vector<TSpeedButton*> FButtons;
};
