// Fax and mail jobs: one folder per user under REREVIRU_SCHPATH holding the
// name=value descriptors F_<TransmitID>.txt / M_<TransmitID>.txt and the
// index files _F_DATA.txt / _M_DATA.txt. Every path built or accepted here
// stays inside the scheduler folder.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/DateUtils.h"

class TKwMessage;

// A descriptor file: name=value lines in file order; empty values are kept.
class TJobDescriptor {
public:
  // False when the file cannot be read.
  bool LoadFromFile(const std::string& FileName);
  // Temporary file + rename; false on failure.
  bool SaveToFile(const std::string& FileName) const;
  std::string Get(const std::string& Name) const;
  void Set(const std::string& Name, const std::string& Value);

private:
  std::vector<std::pair<std::string, std::string>> FItems;
};

// Kind of job: the TransmitType text, the file prefix and the index file.
enum TJobKind { jkFax, jkMail };
const char* JobTypeName(TJobKind Kind);   // "FAX" / "MAIL"
const char* JobPrefix(TJobKind Kind);     // "F_" / "M_"
const char* JobIndexName(TJobKind Kind);  // "_F_DATA.txt" / "_M_DATA.txt"

// A name usable as one path component: separators, control characters and
// a leading dot become "_"; an empty name becomes "_".
std::string SafeJobName(const std::string& Name);
// The descriptor path with "\" read as "/" when, once resolved, it lies
// inside REREVIRU_SCHPATH; empty otherwise.
std::string ConfinedJobPath(const std::string& Path);
// A new TransmitID "DD-MM-YYYY-HHNNSS-nnn" (unique within Folder).
std::string NewTransmitID(const std::string& Folder, TJobKind Kind);

struct TJobRequest {
  std::string User;
  std::string ReceiverName;
  std::string Receiver;  // fax number or mail addresses (";"-separated)
  std::string Subject;   // mail
  std::string Body;      // mail text, stored one-line escaped (Encode)
  TDateTime Trigger = 0; // 0: now
  // Fax: the cover's comment, the sending station and the sender's name.
  std::string Comment, StationID, SenderName;
  // The document the job sends: written beside the descriptor as the
  // job's file name with Document's extension, named by the key FileName.
  std::string Document, DocumentContent;
};
// Writes the job's descriptor (and its document) into the user's folder,
// adds its index line and queues it through FScheduler when the scheduler
// runs. Answers the descriptor's path.
std::string CreateJob(TJobKind Kind, const TJobRequest& Request);

// After a sending attempt: writes the descriptor and rewrites the job's
// line in its folder's index with the descriptor's current Info6.
void SaveJobResult(TJobKind Kind, const std::string& Path, const TJobDescriptor& D);

// Info6 of a job sent now.
std::string SentInfo();
// Info6 of a final failure: "Code d'erreur:~<Code> (<Text>)".
std::string ErrorInfo(int Code, const std::string& Text);

// ---- CS_FAXJOB --------------------------------------------------------------------------------

// A fax a client hands to the server: its recipient, its cover texts, when
// to send it, and the document (its name and bytes). The server makes a
// fax job of the logged-in user's folder and answers its TransmitID.
struct TFaxJobRequest {
  std::string ReceiverName, Number, Comment, StationID, SenderName;
  std::string SendDate;  // "dd/mm/yyyy hh:nn[:ss]"; empty: now
  std::string FileName;  // only its base name is kept
  std::string Content;
  bool operator==(const TFaxJobRequest&) const = default;
};
void WriteFaxJobRequest(TKwMessage& Msg, const TFaxJobRequest& R);
TFaxJobRequest ReadFaxJobRequest(TKwMessage& Msg);
