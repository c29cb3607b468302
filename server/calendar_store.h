// SPDX-License-Identifier: MIT
// Where moonsheet-server keeps the families' calendars: one small interface,
// with the embedded SQLite store as the default and PostgreSQL for several
// instances behind it. The calendar service never sees which one runs.
//
// A stored calendar is found by its read secret (the id of its read link);
// the edit secret is never stored, only its hash, which the calendar service
// computes and compares. The choices are the calendar's rows and options as
// one JSON text, exactly as the API accepted them after checking; the store
// does not read it.
//
// Every call is one transaction: when it returns Ok the change is durable
// (it survives a crash of the process or the machine). Unavailable means the
// database could not be reached or could not write (a full disk, a lost
// connection): nothing was changed, and the caller answers 503.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace moonsheet::server {

enum class StoreStatus {
  Ok,
  NotFound,     // no calendar has this read id
  Gone,         // the calendar was deleted
  Conflict,     // the version is not the one expected (replace), or the read id exists (create)
  Unavailable,  // the database cannot answer or write now; nothing changed
};

struct StoredCalendar {
  std::string readId;     // the read link's secret, as it appears in the link
  std::string editHash;   // the hash of the edit secret, as the HTTP layer made it
  int64_t version = 0;    // 1 when created, one more on every replace and on the delete
  int64_t changedAt = 0;  // Unix seconds of the creation or the last replace or delete
  std::string choices;    // the rows and options, JSON (deleted: what the delete kept)
};

// What a feed's answer needs of a calendar before its bytes: its version and
// the time of its last change (of the delete, when it was deleted).
struct CalendarVersion {
  int64_t version = 0;
  int64_t changedAt = 0;
};

class CalendarStore {
 public:
  virtual ~CalendarStore() = default;

  // Stores a new calendar with version 1. Conflict when the read id is taken.
  virtual StoreStatus Create(const StoredCalendar& calendar) = 0;

  // The calendar of the read id: Ok with it, NotFound, Gone or Unavailable.
  // Gone gives the read id, version and time of the delete and the choices
  // the delete kept, and no edit hash.
  virtual StoreStatus Find(std::string_view readId, StoredCalendar& found) = 0;

  // The version of the read id's calendar alone, as Find tells it (Ok,
  // NotFound, Gone or Unavailable), without reading its choices: a feed in
  // the cache needs no more.
  virtual StoreStatus FindVersion(std::string_view readId, CalendarVersion& found) = 0;

  // FindVersion when it can answer at once, on a thread that must not wait
  // (an I/O thread): nothing when it would wait for a lock, a connection or
  // the network, or met anything but a plain answer, and the caller then
  // asks FindVersion where waiting is allowed. What it answers is as exact
  // as FindVersion: every change acknowledged before the call, by this
  // process or another, is in it.
  virtual std::optional<StoreStatus> FindVersionAtOnce(std::string_view, CalendarVersion&) {
    return std::nullopt;
  }

  // Replaces the choices when the stored version is expectedVersion, and
  // makes the version one more; Conflict when it is not (someone else
  // changed it first). newVersion receives the new version on Ok.
  virtual StoreStatus Replace(std::string_view readId, int64_t expectedVersion,
                              const std::string& choices, int64_t changedAt,
                              int64_t& newVersion) = 0;

  // Deletes the calendar when the stored version is expectedVersion, as
  // Replace does (Conflict when it is not): its choices are replaced by
  // keptChoices (what its feed still serves after the delete: an empty
  // calendar of its name), its version made one more, and from then on Find
  // answers Gone for its read id. newVersion receives the deleted
  // calendar's version on Ok.
  virtual StoreStatus Delete(std::string_view readId, int64_t expectedVersion,
                             const std::string& keptChoices, int64_t changedAt,
                             int64_t& newVersion) = 0;

  // True when the database commits a write now (for /readyz): a probe
  // that writes, so that a full disk, a read-only file system or a database
  // that is away all say not ready.
  virtual bool Ready() = 0;

  // Errors met talking to the database since the store opened: every call
  // that answered Unavailable, and every failure a retry hid (for /metrics).
  virtual uint64_t DatabaseErrors() const = 0;
};

}  // namespace moonsheet::server
