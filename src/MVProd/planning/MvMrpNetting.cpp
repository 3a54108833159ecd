// The netting loop of one article and its pure helpers.
#include "MVProd/planning/MvMrpNetting.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::string FormatTrace(const char* Pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, Pattern);
  std::vsnprintf(buffer, sizeof buffer, Pattern, args);
  va_end(args);
  return buffer;
}

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

TCbnActivityPolicy CbnActivityPolicy(std::string_view ActivityCode) {
  if (ActivityCode == "S") return {TCbnProposalKind::Subcontracting, true, "CBN_STA", "ACS_CDE"};
  if (ActivityCode == "A" || ActivityCode == "N") return {TCbnProposalKind::Purchase, false, "CBN_ACH", "ACH_CDE"};
  return {TCbnProposalKind::Manufacturing, true, "CBN_OF", "ACH_CDE"};
}

bool IsCbnTraced(std::string_view List, std::string_view Code) {
  Code = TrimBlanks(Code);
  if (Code.empty()) return false;
  while (true) {
    const size_t end = List.find(';');
    if (TrimBlanks(List.substr(0, end)) == Code) return true;
    if (end == std::string_view::npos) return false;
    List.remove_prefix(end + 1);
  }
}

double SizeCbnLot(double Quantity, double LotSize, bool Multiple) {
  if (LotSize > Quantity) return LotSize;
  if (Multiple && LotSize > 0) {
    const double ratio = Quantity / LotSize;
    if (ratio != std::floor(ratio)) return (std::floor(ratio) + 1) * LotSize;
  }
  return Quantity;
}

int CbnDayOf(const std::string& Text) {
  const std::string_view t = TrimBlanks(Text);
  if (t.size() < 8) return 0;
  try {
    return static_cast<int>(YmdToDate(std::string(t.substr(0, 8))));
  } catch (const Exception&) {
    return 0;
  }
}

std::string CbnDayText(int Day) {
  if (Day == 0) return {};
  return FormatDateTime("yyyymmdd", static_cast<TDateTime>(Day));
}

double CbnLineEvolution(const TCbnLine& Line, const TCbnArticleState& Article, ICbnNettingSink& Sink) {
  const double evolution = Line.Sens * (Line.Ordered - Line.Delivered);
  if (Article.Traced)
    Sink.Trace(FormatTrace(" %s Qté %g Date %s Evo %g", Line.Code.c_str(), evolution, CbnDayText(Line.NeedDay).c_str(),
                      Article.Stock + evolution));
  return evolution;
}

void NetCbnLines(TCbnArticleState& Article, const TCbnRunState& Run, const std::vector<TCbnLine>& Lines,
                 ICbnNettingSink& Sink) {
  const auto trace = [&](const std::string& Line) {
    if (Article.Traced) Sink.Trace(Line);
  };
  bool firstShortage = true;
  if (!Lines.empty() && Lines.front().MasterSchedule) {
    Article.Stock = 0;
    Article.Minimum = 0;
  }
  if (Lines.empty()) {
    if (Article.Stock < Article.Minimum) {
      TCbnProposalRequest request;
      request.Quantity = Article.Minimum - Article.Stock;
      request.NeedDay = Run.Today;
      request.OriginCode = "Stock mini";
      Article.Stock += Sink.AddProposal(request);
    }
    return;
  }
  const int offset = Run.SafetyDays;
  const size_t count = Lines.size();
  size_t current = 0;
  double evolution = CbnLineEvolution(Lines[0], Article, Sink);
  while (current < count) {
    if (Article.Stock + evolution >= Article.Minimum) {
      ++current;
      Article.Stock += evolution;
      if (current < count) evolution = CbnLineEvolution(Lines[current], Article, Sink);
      continue;
    }
    // A shortage on the current line.
    const TCbnLine& shortage = Lines[current];
    bool covered = false;
    const int needDay = shortage.NeedDay != 0 ? shortage.NeedDay : Run.Today;
    if (firstShortage) {
      firstShortage = false;
      if (current + 1 < count) {
        const TCbnLine& next = Lines[current + 1];
        trace(FormatTrace("  Stock < Mini, recherche si ressource déjà passée : %s %s", next.Code.c_str(),
                     CbnDayText(next.NeedDay).c_str()));
        const double nextEvolution = CbnLineEvolution(next, Article, Sink);
        if (Article.Stock + evolution + nextEvolution >= Article.Minimum &&
            next.NeedDay <= Run.Today + Sink.ArticleDelay(Article.SupplierRecord, next.Ordered)) {
          trace("  Ressource pour couvrir le stock mini");
          Article.Stock += evolution;
          ++current;
          evolution = nextEvolution;
          continue;
        }
        evolution = CbnLineEvolution(shortage, Article, Sink);
      }
    }
    const bool late = needDay - offset < Run.Today;
    std::vector<int64_t> pegging{shortage.Id};
    const std::string origin = Article.Pegged && shortage.ComponentNeed ? shortage.OriginCode : shortage.Code;
    const int64_t link = shortage.Link;
    const int64_t thirdParty = shortage.ThirdParty;
    int64_t affair = shortage.AffairArticle;
    double accumulated = evolution;
    ++current;
    if (!Run.DetailedLines && Article.GroupingPeriod > 0 && !Article.Pegged) {
      affair = 0;
      while (current < count) {
        const TCbnLine& line = Lines[current];
        if (line.NeedDay > needDay + Article.GroupingPeriod) break;
        if (Run.SeparateLate && late && line.NeedDay - offset >= Run.Today) break;
        const double lineEvolution = CbnLineEvolution(line, Article, Sink);
        if (lineEvolution + accumulated >= 0) {
          covered = true;
          break;
        }
        accumulated += lineEvolution;
        if (line.SalesOrder) pegging.push_back(line.Id);
        ++current;
      }
    }
    TCbnProposalRequest request;
    request.Quantity = Article.Minimum - Article.Stock - accumulated;
    request.NeedDay = needDay;
    request.Offset = offset;
    request.Covered = covered;
    request.PeggingNumber = Sink.NextPeggingNumber();
    Sink.MarkPegged(request.PeggingNumber, pegging);
    if (Article.Pegged) {
      request.OriginCode = origin;
      request.Link = link;
    }
    request.ThirdParty = thirdParty;
    request.AffairArticle = affair;
    const double quantity = Sink.AddProposal(request);
    Article.Stock += accumulated + quantity;
    if (current < count) evolution = CbnLineEvolution(Lines[current], Article, Sink);
  }
}
