// Services between business areas. The folders of src/MVProd are layers
// (definitions < shell < articles < orders < stock < manufacturing <
// planning < costing < exchange); what an area needs of the areas above it
// is a member of its service table (MvShellServices.h for the shell): a
// typed routine that names itself and the area that owns it, filled by
// that owner from a static registrar when the client library loads:
//
//   struct TOrderServicesRegistrar {
//     TOrderServicesRegistrar() { ShellServices().UpdateOrderHeaderState.Fill(UpdateOrderHeaderState); }
//   } OrderServicesRegistrar;
//
// ServiceTables() lists every table, so that a test of the loaded library
// finds a member left empty; a test of one area puts a recording double in
// a member for the time of a scope (TMvServiceDouble).
#pragma once

#include <functional>
#include <utility>
#include <vector>

// The areas of src/MVProd, lowest first; a table's members are owned by
// areas above the table's own.
enum class TMvArea {
  Definitions,
  Shell,
  Articles,
  Orders,
  Stock,
  Manufacturing,
  Planning,
  Costing,
  Exchange
};
// The area's folder under src/MVProd ("manufacturing").
const char* AreaFolder(TMvArea Area);

class TMvServiceTable;

// One member of a service table, whatever its signature.
class TMvServiceSlot {
 public:
  TMvServiceSlot(const TMvServiceSlot&) = delete;
  TMvServiceSlot& operator=(const TMvServiceSlot&) = delete;

  const char* Name() const { return FName; }
  TMvArea Owner() const { return FOwner; }
  virtual bool Filled() const = 0;

 protected:
  // Adds the member to Table, in declaration order.
  TMvServiceSlot(TMvServiceTable* Table, const char* Name, TMvArea Owner);
  ~TMvServiceSlot() = default;
  // Raises "Service <name> non installé (<owner>)".
  [[noreturn]] void Missing() const;

 private:
  const char* FName;
  TMvArea FOwner;
};

template <class Signature>
class TMvService;

template <class R, class... Args>
class TMvService<R(Args...)> final : public TMvServiceSlot {
 public:
  using TRoutine = std::function<R(Args...)>;

  TMvService(TMvServiceTable* Table, const char* Name, TMvArea Owner) : TMvServiceSlot(Table, Name, Owner) {}

  bool Filled() const override { return static_cast<bool>(FRoutine); }
  explicit operator bool() const { return Filled(); }
  // Runs the owner's routine; an empty member raises a clear error.
  R operator()(Args... A) const {
    if (!FRoutine) Missing();
    return FRoutine(std::forward<Args>(A)...);
  }
  // Installs the owner's routine and returns the one it replaces.
  TRoutine Fill(TRoutine Routine) { return std::exchange(FRoutine, std::move(Routine)); }

 private:
  TRoutine FRoutine;
};

// A table of services; an area's table derives from it and declares its
// members as TMvService fields initialised with this table, their name and
// their owner.
class TMvServiceTable {
 public:
  TMvServiceTable(const TMvServiceTable&) = delete;
  TMvServiceTable& operator=(const TMvServiceTable&) = delete;

  TMvArea Area() const { return FArea; }
  // The members in declaration order.
  const std::vector<const TMvServiceSlot*>& Members() const { return FMembers; }

 protected:
  // Lists the table in ServiceTables() until it is destroyed.
  explicit TMvServiceTable(TMvArea Area);
  ~TMvServiceTable();

 private:
  friend class TMvServiceSlot;
  TMvArea FArea;
  std::vector<const TMvServiceSlot*> FMembers;
};

// Every service table made so far: each area's table is made when the
// library loads.
const std::vector<const TMvServiceTable*>& ServiceTables();

// A test's double in a member for the time of a scope (nullptr empties it);
// the member's routine is put back at the end of the scope.
template <class Signature>
class TMvServiceDouble {
 public:
  TMvServiceDouble(TMvService<Signature>& Member, typename TMvService<Signature>::TRoutine Double)
      : FMember(Member), FSaved(Member.Fill(std::move(Double))) {}
  ~TMvServiceDouble() { FMember.Fill(std::move(FSaved)); }
  TMvServiceDouble(const TMvServiceDouble&) = delete;
  TMvServiceDouble& operator=(const TMvServiceDouble&) = delete;

 private:
  TMvService<Signature>& FMember;
  typename TMvService<Signature>::TRoutine FSaved;
};
