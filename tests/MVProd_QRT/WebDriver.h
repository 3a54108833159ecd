// Headless Chromium for the web tests, driven through Debian's chromedriver
// (the W3C WebDriver protocol over loopback HTTP): open a page, find an
// element by CSS selector, type, click, read and accept an alert, run a
// script, take a PNG screenshot, find the files it downloaded. Available() is false where chromium or
// chromedriver is not installed; the tests then skip.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

namespace webtest {

class TWebDriver {
 public:
  static bool Available();
  // Starts chromedriver on a free loopback port.
  TWebDriver();
  ~TWebDriver();
  TWebDriver(const TWebDriver&) = delete;
  TWebDriver& operator=(const TWebDriver&) = delete;

  // A fresh browser (own profile folder), 1024 x 768; ends the previous one.
  void NewBrowser();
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
  void Screenshot(const std::string& FileName);
  // Where the browser saves the files it downloads (in its profile folder).
  std::string DownloadDir() const { return FProfile + "/telechargements"; }

 private:
  std::string Call(const std::string& Method, const std::string& Path, const std::string& Body, int* Status = nullptr);

  int FPid = -1;
  int FPort = 0;
  std::unique_ptr<httplib::Client> FCli;
  std::string FSession, FProfile;
};

}  // namespace webtest
