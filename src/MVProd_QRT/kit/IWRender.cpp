// The HTML document of a session's top page: the controls placed absolutely
// on one terminal screen, large enough for a finger, and the kit's script:
// events posted as "Control.event", the input lock until loaded and while a
// post is served, the messages (alert or frame), the focus, the enabled
// timers of the page, the clock of the element HORLOGE (the browser's time
// in French, 24-hour, whatever the browser's language), the focus lock,
// select-on-focus, the numeric filter of edits, and the download of a file
// the session offers.
#include <cstdio>
#include <string>

#include "IWPage.h"
#include "IWSession.h"

namespace qrt {

namespace {

const char* const kStyle = R"(<style>
html,body{margin:0;padding:0;min-height:100vh;background:#d9dee4;font-family:"DejaVu Sans",Arial,sans-serif;color:#1b2733}
#page{position:relative;width:1000px;height:600px;margin:0 auto;overflow:hidden}
#page>*{position:absolute;box-sizing:border-box;margin:0}
.lbl{display:flex;align-items:center;white-space:nowrap}
.ed,.ls,.mm{border:2px solid #7d8b99;border-radius:6px;padding:4px 10px;background:#fff;color:#1b2733}
.ed:focus,.ls:focus,.mm:focus{outline:3px solid #f0a030}
.ed:disabled,.ls:disabled{background:#e6e9ed;color:#3a4652}
.mm{resize:none;overflow-y:auto;font-family:inherit}
.bt{border:0;border-radius:10px;background:#1f5f99;color:#fff;font-weight:bold;cursor:pointer;box-shadow:0 3px 0 #123a5e}
.bt:active{background:#123a5e;box-shadow:none}
.bt:disabled{background:#8a98a6;box-shadow:none}
.rb{display:flex;align-items:center;gap:12px}
.rb input{width:34px;height:34px}
#__lock{position:fixed;inset:0;z-index:20;display:none;cursor:wait}
#__frame{position:fixed;inset:0;z-index:30;display:none;background:rgba(20,30,40,.45)}
#__frame div{position:absolute;left:50%;top:30%;transform:translate(-50%,0);min-width:520px;max-width:860px;
 background:#fff;border-radius:12px;padding:28px;font-size:20pt;text-align:center;box-shadow:0 8px 30px rgba(0,0,0,.4)}
#__frame button{margin-top:24px;width:180px;height:64px;font-size:18pt}
</style>
)";

const char* const kScript = R"(<script>
var tav={busy:false,locked:null,
 ev:function(el,kind){
  if(tav.busy)return;
  if(tav.lockOnSubmit){tav.busy=true;document.getElementById('__lock').style.display='block';}
  var f=document.getElementById('page');
  f.elements['__event'].value=el.id+'.'+kind;
  f.submit();},
 num:function(e){
  var v=e.value;if(!v)return;var c=v.slice(-1),r=v.slice(0,-1);
  if(c===',')e.value=r.indexOf('.')<0?r+'.':r;
  else if(!/^-?[0-9]*\.?[0-9]*$/.test(v))e.value=r;}
};
function lockFocus(e){tav.locked=e;}
function unlockFocus(){tav.locked=null;}
function forceFocus(e){if(tav.locked===e)setTimeout(function(){e.focus();},0);}
document.addEventListener('keydown',function(k){
 var e=k.target;if(k.key!=='Enter'||e.tagName!=='INPUT')return;
 k.preventDefault();
 if(e.dataset.submit){unlockFocus();tav.ev(e,'submit');}});
window.addEventListener('load',function(){
 var s=tav.start;
 document.querySelectorAll('input[data-lock]').forEach(function(e){
  e.addEventListener('focus',function(){lockFocus(e);});
  e.addEventListener('blur',function(){forceFocus(e);});});
 document.querySelectorAll('input[data-select]').forEach(function(e){
  e.addEventListener('focus',function(){e.select();});});
 document.querySelectorAll('input[data-num]').forEach(function(e){
  e.addEventListener('keyup',function(){tav.num(e);});});
 var h=document.getElementById('HORLOGE');
 if(h){var t=function(){h.textContent=new Date().toLocaleTimeString('fr-FR',{hourCycle:'h23'});};t();setInterval(t,1000);}
 document.getElementById('__lock').style.display='none';
 s.alerts.forEach(function(m){alert(m);});
 if(s.frame!==null){var fr=document.getElementById('__frame');
  document.getElementById('__frametext').textContent=s.frame;fr.style.display='block';
  document.getElementById('__frameok').focus();}
 else if(s.focus){var e=document.getElementById(s.focus);if(e){e.focus();}}
 s.timers.forEach(function(t){setTimeout(function(){tav.ev({id:t[0]},'timer');},t[1]);});
 if(s.download){var a=document.createElement('a');a.href=s.download;a.download='';document.body.appendChild(a);a.click();}
});
</script>
)";

// A JavaScript string literal that is also safe inside a script element.
std::string JsString(const std::string& Text) {
  std::string R = "\"";
  for (unsigned char C : Text) {
    switch (C) {
      case '"': R += "\\\""; break;
      case '\\': R += "\\\\"; break;
      case '\n': R += "\\n"; break;
      case '\r': R += "\\r"; break;
      case '<': R += "\\u003c"; break;
      case '>': R += "\\u003e"; break;
      case '&': R += "\\u0026"; break;
      default:
        if (C < 0x20) {
          char B[8];
          std::snprintf(B, sizeof B, "\\u%04x", C);
          R += B;
        } else {
          R += static_cast<char>(C);
        }
    }
  }
  return R + "\"";
}

}  // namespace

std::string TIWSession::Render() {
  TIWAppForm* Page = TopPage();
  std::string H = "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">\n"
                  "<meta name=\"viewport\" content=\"width=1024\">\n<title>";
  H += HtmlEscape(Page ? Page->Title : "MVProd_QRT");
  H += "</title>\n";
  H += kStyle;
  H += kScript;
  H += "</head>\n<body";
  if (Page && !Page->Background.empty()) H += " style=\"background:" + HtmlEscape(Page->Background) + "\"";
  H += ">\n<form id=\"page\" method=\"post\" action=\"/\" autocomplete=\"off\" onsubmit=\"return false\">\n";
  H += "<input type=\"hidden\" name=\"__page\" value=\"" + HtmlEscape(Page ? Page->Name() : "") + "\">\n";
  H += "<input type=\"hidden\" name=\"__token\" value=\"" + HtmlEscape(FToken) + "\">\n";
  H += "<input type=\"hidden\" name=\"__event\" value=\"\">\n";
  std::string Alerts, Frame = "null", Focus = "null", Timers;
  if (Page) {
    for (const auto& C : Page->Controls()) {
      C->Render(H);
      if (C->Kind() == TIWKind::Timer && C->Enabled()) {
        if (!Timers.empty()) Timers += ",";
        Timers += "[" + JsString(C->Name()) + "," + std::to_string(static_cast<TIWTimer&>(*C).Interval()) + "]";
      }
    }
    TIWControl* A = Page->ActiveControl();
    if (A && A->Visible() && A->Enabled() && A->Kind() != TIWKind::Label && A->Kind() != TIWKind::Timer)
      Focus = JsString(A->Name());
  }
  for (const TIWMessage& M : FMessages) {
    if (M.Style == TIWMessageStyle::Frame) {
      Frame = JsString(M.Text);
    } else {
      if (!Alerts.empty()) Alerts += ",";
      Alerts += JsString(M.Text);
    }
  }
  FMessages.clear();
  // A file offered is announced by the one rendering after the offer.
  std::string Download = "null";
  if (FDownload && !FDownloadAnnounced) {
    Download = JsString("/telechargement?jeton=" + FDownload->Token);
    FDownloadAnnounced = true;
  }
  H += "</form>\n<div id=\"__lock\"";
  if (Page && Page->LockUntilLoaded) H += " style=\"display:block\"";
  H += "></div>\n<div id=\"__frame\"><div><span id=\"__frametext\"></span><br>"
       "<button type=\"button\" id=\"__frameok\" class=\"bt\" "
       "onclick=\"document.getElementById('__frame').style.display='none'\">Ok</button></div></div>\n";
  H += "<script>tav.lockOnSubmit=";
  H += (Page && Page->LockOnSubmit) ? "true" : "false";
  H += ";tav.start={alerts:[" + Alerts + "],frame:" + Frame + ",focus:" + Focus + ",timers:[" + Timers + "],download:" + Download + "};</script>\n";
  H += "</body></html>\n";
  return H;
}

}  // namespace qrt
