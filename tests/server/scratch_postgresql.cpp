// SPDX-License-Identifier: MIT
#include "tests/server/scratch_postgresql.h"

#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace moonsheet::server::testing {
namespace {

constexpr int kCannotRunHere = 77;  // the script's exit status when no PostgreSQL can run

}  // namespace

ScratchPostgresql::ScratchPostgresql() {
  std::string pattern = (std::filesystem::temp_directory_path() / "moonsheet-pg-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) {
    folder_ = pattern;
    // Root hands the cluster to an unprivileged user, who must get through.
    chmod(folder_.c_str(), 0711);
  }
}

ScratchPostgresql::~ScratchPostgresql() {
  if (folder_.empty()) return;
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool ScratchPostgresql::Run(const char* command, std::string& output) {
  output.clear();
  if (folder_.empty()) {
    output = "cannot make a temporary folder";
    return false;
  }
  std::array<int, 2> pipeEnds{};
  if (pipe(pipeEnds.data()) != 0) {
    output = "cannot make a pipe";
    return false;
  }
  const std::string script = MOONSHEET_SCRATCH_POSTGRESQL;
  const std::string cluster = (folder_ / "cluster").string();
  const pid_t child = fork();
  if (child == 0) {
    // Both standard output and error come back: the address, or the reason.
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(script.c_str(), script.c_str(), command, cluster.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    output = "cannot start " + script;
    return false;
  }
  std::array<char, 4096> buffer{};
  for (ssize_t got; (got = read(pipeEnds[0], buffer.data(), buffer.size())) != 0;) {
    if (got > 0)
      output.append(buffer.data(), static_cast<std::size_t>(got));
    else if (errno != EINTR)
      break;
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == kCannotRunHere)) {
    output = std::string(command) + " failed: " + output;
  }
  return false;
}

bool ScratchPostgresql::Start(std::string& problem) {
  std::string output;
  if (!Run("start", output)) {
    problem = output;
    return false;
  }
  address_ = output;
  return true;
}

bool ScratchPostgresql::Stop() {
  std::string output;
  return Run("stop", output);
}

bool ScratchPostgresql::Crash() {
  std::string output;
  return Run("kill", output);
}

std::string ScratchPostgresql::NewDatabase(std::string& problem) {
  const std::string name = "calendars_" + std::to_string(++databases_);
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(address_.c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    problem = PQerrorMessage(connection.get());
    return {};
  }
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(
      PQexec(connection.get(), ("CREATE DATABASE " + name).c_str()), PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    problem = PQerrorMessage(connection.get());
    return {};
  }
  const std::size_t slash = address_.rfind('/');
  return address_.substr(0, slash + 1) + name;
}

}  // namespace moonsheet::server::testing
