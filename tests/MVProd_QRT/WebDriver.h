// Headless Chromium for the web tests, driven through Debian's chromedriver
// (the W3C WebDriver protocol over loopback HTTP): open a page, find an
// element by CSS selector, type, click, read and accept an alert, run a
// script, wait in the page for a condition, take a PNG screenshot, find the
// files it downloaded. A suite keeps one browser and resets it between its
// tests; the page's timers may wait for the test to move the page's time
// instead of running out. Available() is false where chromium or
// chromedriver is not installed; the tests then skip.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

namespace webtest {

class TWebDriver {
 public:
  static bool Available();
  // Starts chromedriver on a loopback port it chooses; throws when it does
  // not answer within a minute.
  TWebDriver();
  ~TWebDriver();
  TWebDriver(const TWebDriver&) = delete;
  TWebDriver& operator=(const TWebDriver&) = delete;

  // A fresh browser (own profile folder), 1024 x 768, in Language ("en-US")
  // when one is given; ends the previous one.
  void NewBrowser(const std::string& Language = "");
  // The browser as a fresh one for the next test: no alert, a blank page,
  // no cookie, no cache, no downloaded file, no held timer; a new browser
  // when there is none or it does not answer.
  void Reset();
  void Quit();
  void Go(const std::string& Url);
  // The element's reference once it is there (waits up to Seconds); "" when absent.
  std::string Find(const std::string& Css, double Seconds = 30);
  void Type(const std::string& Element, const std::string& Text);
  void Click(const std::string& Element);
  // The text of the alert once one shows (waits up to Seconds); "" without one.
  std::string AlertText(double Seconds = 30);
  void AcceptAlert();
  // The value a script returns, as JSON text.
  std::string Script(const std::string& Body);
  // The reference of the element a script returns; "" when it returns none.
  std::string Element(const std::string& Body);
  // Waits in the page until the script expression Condition is true, for up
  // to Seconds (looking at least once, again after each page load): whether
  // it became true.
  bool Until(const std::string& Condition, double Seconds = 30);
  // From the next page on, until Reset or a new browser, the timers a page
  // sets with a delay wait for Elapse instead of running out.
  void HoldTimers();
  // The ms until the first held timer comes due, 0 when none is held.
  int NextTimer();
  // Ms of the page's time pass: the held timers due by then run, the
  // earliest first; the others come due Ms sooner.
  void Elapse(int Ms);
  void Screenshot(const std::string& FileName);
  // Where the browser saves the files it downloads (in its profile folder).
  std::string DownloadDir() const { return FProfile + "/telechargements"; }

 private:
  std::string Call(const std::string& Method, const std::string& Path, const std::string& Body, int* Status = nullptr);
  // A command of the browser's DevTools protocol, through chromedriver.
  // Its result, as JSON text.
  std::string Cdp(const std::string& Command, const std::string& Params = "{}");

  int FPid = -1;
  int FPort = 0;
  std::unique_ptr<httplib::Client> FCli;
  std::string FSession, FProfile;
  // The identifier of the held timers' page script, "" when none.
  std::string FTimersScript;
};

}  // namespace webtest
