// SPDX-License-Identifier: MIT
#include "server/http_server.h"

#include <sys/socket.h>

// Boost 1.74's Asio uses std::exchange without including <utility> under C++20.
#include <utility>
//
#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace moonsheet::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// What one read asks the kernel for.
constexpr std::size_t kReadChunk = std::size_t{16} << 10;
// After a refusal the rest of what the client sends is read and dropped for
// this long (at most kLingerBytes), so that closing does not reset the
// connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds{2};
// 8 MiB, or 512 full reads of kReadChunk. Drop checks the sum after each read, so the last one may
// go past it.
constexpr std::size_t kLingerBytes = std::size_t{8} << 20;
// How long accepting rests when the process is out of file descriptors.
constexpr auto kAcceptRest = std::chrono::milliseconds{50};
// The answer to a connection over the per-address or total cap, sent without
// waiting (it fits any socket buffer) before the connection is closed.
constexpr std::string_view kOverCapacity =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 5\r\nContent-Length: 0\r\n"
    "Connection: close\r\n\r\n";

// The reason phrase of a status line.
std::string_view ReasonOf(int status) {
  static constexpr std::pair<int, std::string_view> kReasons[] = {
      {100, "Continue"},
      {200, "OK"},
      {201, "Created"},
      {204, "No Content"},
      {206, "Partial Content"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {304, "Not Modified"},
      {400, "Bad Request"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {408, "Request Timeout"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Content Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {417, "Expectation Failed"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {503, "Service Unavailable"},
      {505, "HTTP Version Not Supported"},
  };
  for (const auto& [code, reason] : kReasons) {
    if (code == status) {
      return reason;
    }
  }
  // A status outside the table still gets a phrase: 502 goes out as Unknown.
  return "Unknown";
}

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// Folds the ASCII letters alone, whatever the locale. The sizes are compared first, so that
// std::equal does not run past the end of b.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The Date header's value, made once a second per thread.
std::string_view HttpDateNow() {
  // The view given back points into this thread's own buffer, so no lock is needed. A later call
  // on the same thread may overwrite it; Write copies it at once.
  thread_local std::time_t madeFor = -1;
  thread_local std::array<char, 40> text{};
  thread_local std::size_t length = 0;
  const std::time_t now = std::time(nullptr);
  if (now != madeFor) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    length = std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    madeFor = now;
  }
  return {text.data(), length};
}

HttpResponse PlainRefusal(int status) {
  HttpResponse response;
  response.status = status;
  response.SetBody(std::string(ReasonOf(status)) + "\n", "text/plain; charset=utf-8");
  return response;
}

// The status for a request the parser refused.
int StatusOfParseError(const beast::error_code& error) {
  if (error == http::error::header_limit) {
    return 431;
  }
  if (error == http::error::body_limit) {
    return 413;
  }
  return 400;
}

}  // namespace

std::string_view HttpRequest::Path() const {
  // Without a question mark find gives npos and substr keeps the whole target. The view lasts as
  // long as the request's target does.
  const std::string_view target = target_;
  return target.substr(0, target.find('?'));
}

std::optional<std::string_view> HttpRequest::Header(std::string_view name) const {
  // The first field of the name wins; a repeated one further down is not seen.
  for (const auto& [key, value] : headers_) {
    if (SameLetters(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

void HttpResponse::SetHeader(std::string name, std::string value) {
  // A header already there keeps its place and spelling and gets the new value, so the name does
  // not go out twice from this list.
  for (auto& [key, existing] : headers) {
    if (SameLetters(key, name)) {
      existing = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpResponse::SetBody(std::string text, std::string_view type) {
  body = std::move(text);
  sharedBody.reset();
  SetHeader("Content-Type", std::string(type));
}

// A responder still owing an answer gives 500 before it takes over the other's request, or its own
// client would wait without end.
HttpResponder& HttpResponder::operator=(HttpResponder&& other) noexcept {
  if (this != &other) {
    if (send_) {
      send_(PlainRefusal(500));
    }
    send_ = std::move(other.send_);
    other.send_ = nullptr;
  }
  return *this;
}

HttpResponder::~HttpResponder() {
  if (send_) {
    send_(PlainRefusal(500));
  }
}

void HttpResponder::Send(HttpResponse response) {
  if (!send_) {
    return;
  }
  // Taken out before it is called, so that a second Send and the destructor find nothing left to
  // call. The explicit nullptr is needed because a moved-from std::function may still hold
  // something.
  const std::function<void(HttpResponse)> send = std::move(send_);
  send_ = nullptr;
  send(std::move(response));
}

bool MediaTypeIs(std::string_view header, std::string_view type) {
  std::string_view media = header.substr(0, header.find(';'));
  while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) {
    media.remove_prefix(1);
  }
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) {
    media.remove_suffix(1);
  }
  return SameLetters(media, type);
}

// Loopback passes whatever the list says. Other addresses are compared as text, so an entry must
// be spelled just as the address is given here.
bool AddressAllowed(std::string_view address, const std::vector<std::string>& allowed) {
  boost::system::error_code error;
  const net::ip::address parsed = net::ip::make_address(std::string(address), error);
  if (!error && parsed.is_loopback()) {
    return true;
  }
  return std::find(allowed.begin(), allowed.end(), address) != allowed.end();
}

class HttpConnection;

// What the server, its connections and their queued handlers share. Accept, OnAccepted, BeginStop
// and Finish run on the first context's thread, so nextContext and the timers need no lock.
// Connections can end on other threads, which is why the members after mutex are guarded by it.
struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
  HttpServerConfig config;
  HttpHandler handler;
  // One for each I/O thread. A connection stays on the context it was accepted into, so its
  // handlers run one after another without a lock.
  std::vector<std::unique_ptr<net::io_context>> contexts;
  // They keep run() from returning while a context has nothing queued, until Finish drops them.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<net::steady_timer> acceptRest;
  std::unique_ptr<net::steady_timer> drainTimer;
  std::size_t nextContext = 0;
  // Atomic because connections read it on their own threads, in FillRequest and OnWritten, without
  // the mutex.
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // what follows
  std::unordered_map<std::string, std::size_t> perAddress;
  // Weak, so that the map keeps no connection alive; the connection's destructor removes its entry
  // through Release.
  std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> open;
  bool finished = false;

  void Accept();
  void OnAccepted(const boost::system::error_code& error, tcp::socket socket);
  void Release(HttpConnection* connection, const std::string& address);
  void BeginStop(std::chrono::milliseconds drain);
  void Finish();
  std::vector<std::shared_ptr<HttpConnection>> OpenConnections();
};

// One client connection: reads requests one at a time, answers each before
// reading the next (pipelined requests wait in the buffer), and keeps one
// deadline for the stage it is in.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(std::shared_ptr<HttpServer::State> server, tcp::socket socket, std::string address)
      : server_(std::move(server)),
        socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        address_(std::move(address)) {}
  // Runs wherever the last shared_ptr is dropped, which may be another thread that held the
  // responder.
  ~HttpConnection() { server_->Release(this, address_); }
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Not part of the constructor, because SetDeadline calls shared_from_this, which needs a
  // shared_ptr that already owns the connection.
  void Start() {
    BeginHead();
    Process();
  }

  // Shutdown has begun: a connection with no request in flight closes now,
  // one with a request closes after its answer.
  void OnStopping() {
    // Later stages carry on: Write announces the close if it has yet to run, and OnWritten carries
    // it out.
    keepAlive_ = false;
    if (stage_ == Stage::Idle || stage_ == Stage::Head) {
      Close();
    }
  }
  void Close() {
    if (stage_ == Stage::Closed) {
      return;
    }
    // Set before the rest, as the handlers test it. Cancelling the timer and closing the socket
    // end the pending operations; their handlers then let go of their shared_ptr, and the last one
    // destroys the connection.
    stage_ = Stage::Closed;
    boost::system::error_code ignored;
    timer_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }
  net::any_io_executor Executor() { return socket_.get_executor(); }

 private:
  // A request goes from Head through Body and Handling to Writing, then to Idle, or to Head at
  // once when the next one is already buffered. A refusal goes to Handling from Head or Body and
  // ends in Lingering. Closed is final.
  enum class Stage { Idle, Head, Body, Handling, Writing, Lingering, Closed };

  const HttpLimits& Limits() const { return server_->config.limits; }

  void SetDeadline(std::chrono::seconds seconds) {
    // A wait that has just expired may have its handler queued, without an error, when the timer
    // is set anew. The number it holds, say 4, then differs from the member's 5, and it does not
    // end the new stage.
    const uint64_t generation = ++deadlineGeneration_;
    timer_.expires_after(seconds);
    timer_.async_wait([self = shared_from_this(), generation](const boost::system::error_code& e) {
      if (!e && generation == self->deadlineGeneration_) {
        self->OnDeadline();
      }
    });
  }
  void ClearDeadline() {
    // Cancelling does not reach a handler already queued; the raised number does.
    ++deadlineGeneration_;
    timer_.cancel();
  }

  void OnDeadline() {
    switch (stage_) {
      case Stage::Head:
        if (buffer_.size() == 0 && !headStarted_) {
          Close();  // never said a word
        } else {
          TimedOut();
        }
        return;
      case Stage::Body:
        TimedOut();
        return;
      // No 408 in these stages: Idle has no request, and in the other two an answer is on its way
      // or sent.
      case Stage::Idle:
      case Stage::Writing:
      case Stage::Lingering:
        Close();
        return;
      case Stage::Handling:
      case Stage::Closed:
        return;
    }
  }

  // A head or body not finished in time: 408, sent without waiting while a
  // read is still pending on the socket (a second read may not start beside
  // it), and the connection closed.
  void TimedOut() {
    static constexpr std::string_view kTimedOut =
        "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::send(socket_.native_handle(), kTimedOut.data(), kTimedOut.size(),
           MSG_DONTWAIT | MSG_NOSIGNAL);
    // FillRequest has not run yet, so the observer gets the client's address but not the parsed
    // head.
    if (server_->config.observer) {
      const double milliseconds =
          std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      server_->config.observer(request_, 408, milliseconds);
    }
    Close();
  }

  // Resets what belongs to one request. buffer_ is left alone, since it may already hold the next
  // request's bytes.
  void BeginHead() {
    stage_ = Stage::Head;
    headStarted_ = false;
    scanned_ = 0;
    request_ = HttpRequest();
    request_.remoteAddress_ = address_;
    start_ = Clock::now();
    parser_.emplace();
    // Eager parsing lets one put go on from the head into the body instead of stopping between
    // them.
    parser_->eager(true);
    parser_->header_limit(static_cast<uint32_t>(Limits().headerBytes));
    parser_->body_limit(Limits().bodyBytes);
    // Reads do not renew this deadline, so a head that trickles in must still be whole within it.
    SetDeadline(Limits().headerSeconds);
  }

  void ReadMore() {
    if (buffer_.size() == 0 && (stage_ == Stage::Idle || stage_ == Stage::Head)) {
      // A connection waiting for a request holds no buffer: it waits for
      // bytes to come before it asks for memory to read them into.
      buffer_.shrink_to_fit();
      socket_.async_wait(tcp::socket::wait_read,
                         [self = shared_from_this()](const boost::system::error_code& error) {
                           if (self->stage_ == Stage::Closed) {
                             return;
                           }
                           if (error) {
                             self->Close();
                             return;
                           }
                           // An idle connection's next request is timed from here, when the socket
                           // turns readable, and not from the end of the last answer.
                           if (self->stage_ == Stage::Idle) {
                             self->BeginHead();
                           }
                           self->ReadSome();
                         });
      return;
    }
    ReadSome();
  }

  void ReadSome() {
    // The handler's shared_ptr keeps the connection alive during the read. kReadChunk is the room
    // offered; the read ends with whatever has arrived.
    socket_.async_read_some(
        buffer_.prepare(kReadChunk),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t read) {
          self->OnRead(error, read);
        });
  }

  void OnRead(const boost::system::error_code& error, std::size_t read) {
    if (stage_ == Stage::Closed) {
      return;
    }
    // The client's end of stream comes as an error too, so a request cut short gets no answer.
    if (error) {
      Close();
      return;
    }
    buffer_.commit(read);
    if (read > 0) {
      headStarted_ = true;
    }
    Process();
  }

  std::string_view Buffered() const {
    // flat_buffer keeps its bytes in one block, so one view covers them, until buffer_ next
    // changes.
    const auto data = buffer_.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  // Checks on the raw head that the parser does not make: the length of the
  // request line, and folded lines (a line break followed by a blank).
  // 0 when the head may go on.
  int CheckRawHead() {
    const std::string_view bytes = Buffered();
    const std::size_t lineEnd = bytes.find("\r\n");
    // A line whose end has not come is measured by the bytes so far, so one without end is refused
    // as soon as it passes the limit.
    if ((lineEnd == std::string_view::npos ? bytes.size() : lineEnd) > Limits().requestLineBytes) {
      return 414;
    }
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    // Two past headEnd takes in the last field's line break but not the blank line, so a body that
    // begins with a space is not taken for a folded line.
    const std::size_t end = headEnd == std::string_view::npos ? bytes.size() : headEnd + 2;
    // Goes back one byte, because a line feed may have ended the last scan with its blank still to
    // come. After 100 bytes scanned_ is 100, but index 99 was not yet tested with its successor,
    // so the next scan begins at 99.
    for (std::size_t at = scanned_ == 0 ? 0 : scanned_ - 1; at + 1 < end; ++at) {
      if (bytes[at] == '\n' && (bytes[at + 1] == ' ' || bytes[at + 1] == '\t')) {
        return 400;
      }
    }
    scanned_ = end;
    return 0;
  }

  // Checks on the parsed head; 0 when the request may go on.
  int CheckHead() {
    const auto& message = parser_->get();
    if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) >
        Limits().headerLines) {
      return 431;
    }
    // Two lengths would leave it in doubt where the body ends and the next request begins.
    if (message.count(http::field::content_length) > 1 || message.count(http::field::host) > 1) {
      return 400;
    }
    if (message.version() == 11 && message.count(http::field::host) == 0) {
      return 400;
    }
    const std::size_t codings = message.count(http::field::transfer_encoding);
    // Chunked on its own is the one coding taken; a list such as "gzip, chunked" is refused as
    // well.
    if (codings > 1 ||
        (codings == 1 && !SameLetters(View(message[http::field::transfer_encoding]), "chunked"))) {
      return 501;
    }
    // A request with neither header has no body, which is fine for GET but not for POST or PUT.
    const bool hasLength = message.count(http::field::content_length) == 1 || codings == 1;
    const auto method = message.method();
    if (!hasLength && (method == http::verb::post || method == http::verb::put)) {
      return 411;
    }
    if (message.count(http::field::expect) > 0 &&
        !SameLetters(View(message[http::field::expect]), "100-continue")) {
      return 417;
    }
    return 0;
  }

  // Feeds buffered bytes to the parser until the request is refused, dispatched or short of bytes.
  // What follows a finished request stays in buffer_ for OnWritten to find.
  void Process() {
    for (;;) {
      if (stage_ != Stage::Head && stage_ != Stage::Body) {
        return;
      }
      if (buffer_.size() == 0) {
        ReadMore();
        return;
      }
      // Must come before put: once the parser has consumed the head, its raw bytes are gone from
      // buffer_.
      if (!parser_->is_header_done()) {
        if (const int status = CheckRawHead(); status != 0) {
          Refuse(status);
          return;
        }
      }
      beast::error_code error;
      const std::size_t used = parser_->put(buffer_.data(), error);
      buffer_.consume(used);
      if (error == http::error::need_more) {
        // The parser leaves an unfinished head in buffer_, so the buffer's size is the head's size
        // so far.
        if (!parser_->is_header_done() && buffer_.size() >= Limits().headerBytes) {
          Refuse(431);
          return;
        }
        // The head can be whole while the body is still on its way. It is checked now, so that a
        // refusal does not wait for the body.
        if (stage_ == Stage::Head && parser_->is_header_done() && !HeadDone()) {
          return;
        }
        ReadMore();
        return;
      }
      if (error) {
        Refuse(StatusOfParseError(error));
        return;
      }
      // The stage test makes HeadDone run once for a request, as it moves the stage to Body.
      if (stage_ == Stage::Head && !HeadDone()) {
        return;
      }
      if (parser_->is_done()) {
        Dispatch();
        return;
      }
    }
  }

  // The head is complete: checks it and moves to the body; false when the
  // request was refused.
  bool HeadDone() {
    if (const int status = CheckHead(); status != 0) {
      Refuse(status);
      return false;
    }
    stage_ = Stage::Body;
    // Replaces the head's deadline, so the body has its full time however long the head took.
    SetDeadline(Limits().bodySeconds);
    if (!parser_->is_done() && parser_->get().count(http::field::expect) > 0) {
      // The client waits for this before it sends the body; it is short
      // enough for the socket's buffer, so it is sent without waiting.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      boost::system::error_code ignored;
      net::write(socket_, net::buffer(kContinue.data(), kContinue.size()), ignored);
    }
    return true;
  }

  void FillRequest() {
    // The head is copied into strings of the request's own, because Dispatch drops the parser
    // right after; the body is moved.
    auto& message = parser_->get();
    request_.method_ = std::string(message.method_string());
    request_.target_ = std::string(message.target());
    request_.headers_.clear();
    for (const auto& field : message) {
      request_.headers_.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request_.body_ = std::move(message.body());
    // Joined with the former value, so that a false set by OnStopping while the body came in is
    // not undone.
    keepAlive_ = keepAlive_ && message.keep_alive() && !server_->stopping;
    http10_ = message.version() == 10;
    isHead_ = message.method() == http::verb::head;
  }

  void Dispatch() {
    FillRequest();
    parser_.reset();
    stage_ = Stage::Handling;
    // The handler may answer much later and from another thread, so no deadline runs meanwhile.
    ClearDeadline();
    // Send can come from another thread; the post brings the answer back to the connection's own,
    // where Write may touch its members. The captured self keeps the connection alive until the
    // responder has answered or is gone.
    HttpResponder responder([self = shared_from_this()](HttpResponse response) {
      net::post(self->Executor(), [self, response = std::move(response)]() mutable {
        self->Write(std::move(response));
      });
    });
    try {
      server_->handler(request_, std::move(responder));
    } catch (...) {
      // The responder, if the handler had not passed it on, answered 500.
    }
  }

  void Refuse(int status) {
    if (stage_ == Stage::Handling || stage_ == Stage::Writing || stage_ == Stage::Closed) {
      return;
    }
    // FillRequest is skipped for a refused request, so its method and target are taken here, if
    // the parser got that far, for the refusal and the observer.
    if (parser_ && parser_->is_header_done()) {
      const auto& message = parser_->get();
      request_.method_ = std::string(message.method_string());
      request_.target_ = std::string(message.target());
    }
    keepAlive_ = false;
    // Makes OnWritten linger, since bytes of the refused request may still be coming.
    refused_ = true;
    parser_.reset();
    stage_ = Stage::Handling;
    Write(server_->config.refusal ? server_->config.refusal(status, request_)
                                  : PlainRefusal(status));
  }

  void Write(HttpResponse response) {
    // An answer that arrives after the connection was closed is dropped here.
    if (stage_ != Stage::Handling) {
      return;
    }
    response_ = std::move(response);
    const int status = response_.status;
    // HTTP gives these statuses no body, so a body the handler set is left out along with its
    // Content-Length.
    const bool bodiless = status < 200 || status == 204 || status == 304;
    head_text_.clear();
    head_text_.append(http10_ ? "HTTP/1.0 " : "HTTP/1.1 ")
        .append(std::to_string(status))
        .append(" ")
        .append(ReasonOf(status))
        .append("\r\n");
    const auto add = [this](std::string_view name, std::string_view value) {
      head_text_.append(name).append(": ").append(value).append("\r\n");
    };
    for (const auto& [name, value] : server_->config.defaultHeaders) {
      add(name, value);
    }
    for (const auto& [name, value] : response_.headers) {
      add(name, value);
    }
    add("Date", HttpDateNow());
    // An answer to HEAD still states the length its body would have; the body itself is left out
    // below.
    if (!bodiless) {
      add("Content-Length", std::to_string(response_.BodyBytes().size()));
    }
    // HTTP/1.1 keeps a connection open unless told otherwise, while a 1.0 client must be told that
    // it stays open.
    if (!keepAlive_) {
      add("Connection", "close");
    } else if (http10_) {
      add("Connection", "keep-alive");
    }
    head_text_.append("\r\n");
    // The buffers point into head_text_ and response_ without copying, so both must stay untouched
    // until OnWritten.
    std::array<net::const_buffer, 2> buffers{net::buffer(head_text_), net::const_buffer()};
    if (!bodiless && !isHead_) {
      const std::string_view body = response_.BodyBytes();
      buffers[1] = net::buffer(body.data(), body.size());
    }
    // Told before the bytes leave: a client that has its answer finds it
    // counted.
    if (server_->config.observer) {
      const double milliseconds =
          std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      server_->config.observer(request_, status, milliseconds);
    }
    stage_ = Stage::Writing;
    // One deadline for the whole answer: a client that reads too slowly is cut off however much it
    // has received.
    SetDeadline(Limits().writeSeconds);
    net::async_write(socket_, buffers,
                     [self = shared_from_this()](const boost::system::error_code& error,
                                                 std::size_t) { self->OnWritten(error); });
  }

  void OnWritten(const boost::system::error_code& error) {
    response_ = HttpResponse();
    if (stage_ == Stage::Closed) {
      return;
    }
    if (error) {
      Close();
      return;
    }
    // Tested before keepAlive_, which Refuse clears as well; otherwise the connection would close
    // without lingering.
    if (refused_) {
      Linger();
      return;
    }
    if (!keepAlive_ || server_->stopping) {
      Close();
      return;
    }
    // A next request refused before FillRequest would otherwise be answered with this one's
    // settings.
    isHead_ = false;
    http10_ = false;
    if (buffer_.size() > 0) {
      // A pipelined request is already here.
      BeginHead();
      headStarted_ = true;
      Process();
      return;
    }
    stage_ = Stage::Idle;
    request_ = HttpRequest();
    SetDeadline(Limits().idleSeconds);
    ReadMore();
  }

  // After a refusal: stop sending, drop what still comes for a while, close.
  void Linger() {
    stage_ = Stage::Lingering;
    boost::system::error_code ignored;
    // Tells the client that the answer has ended, while its own bytes are still taken in.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    buffer_.shrink_to_fit();
    lingered_ = 0;
    // Drop does not renew this, so it bounds the whole linger.
    SetDeadline(std::chrono::duration_cast<std::chrono::seconds>(kLingerTime));
    Drop();
  }
  void Drop() {
    // The bytes read are not committed, so each read uses the same space again and buffer_ does
    // not grow.
    socket_.async_read_some(
        buffer_.prepare(kReadChunk),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t read) {
          self->lingered_ += read;
          if (error || self->stage_ != Stage::Lingering || self->lingered_ > kLingerBytes) {
            self->Close();
            return;
          }
          self->Drop();
        });
  }

  std::shared_ptr<HttpServer::State> server_;
  tcp::socket socket_;
  // Declared after socket_, because the constructor takes its executor from there.
  net::steady_timer timer_;
  std::string address_;
  Stage stage_ = Stage::Head;
  uint64_t deadlineGeneration_ = 0;
  beast::flat_buffer buffer_;
  std::size_t scanned_ = 0;  // of the head, checked for folded lines
  bool headStarted_ = false;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpRequest request_;
  HttpResponse response_;
  std::string head_text_;
  Clock::time_point start_;
  bool keepAlive_ = true;
  bool http10_ = false;
  bool isHead_ = false;  // a HEAD request: the head of the answer alone
  bool refused_ = false;
  std::size_t lingered_ = 0;
};

void HttpServer::State::Accept() {
  // Contexts take turns: with three, connections go to 0, 1, 2 and 0 again. The new socket belongs
  // to the target, but the handler runs on the acceptor's context, the first.
  net::io_context& target = *contexts[nextContext];
  nextContext = (nextContext + 1) % contexts.size();
  acceptor->async_accept(
      target, [self = shared_from_this()](const boost::system::error_code& e, tcp::socket socket) {
        self->OnAccepted(e, std::move(socket));
      });
}

void HttpServer::State::OnAccepted(const boost::system::error_code& error, tcp::socket socket) {
  // Closing the acceptor ends the pending accept with an error, which must not start the rest
  // below.
  if (stopping || !acceptor->is_open()) {
    return;
  }
  if (error) {
    // Out of descriptors or memory: rest a moment instead of spinning, and
    // go on accepting.
    acceptRest->expires_after(kAcceptRest);
    acceptRest->async_wait([self = shared_from_this()](const boost::system::error_code& e) {
      if (!e) {
        self->Accept();
      }
    });
    return;
  }
  boost::system::error_code ignored;
  net::ip::address peer = socket.remote_endpoint(ignored).address();
  // An IPv4 client on a socket that serves both families shows up as a mapped IPv6 address.
  // Unmapped, it has one spelling for the count and for the request.
  if (peer.is_v6() && peer.to_v6().is_v4_mapped()) {
    peer = net::ip::make_address_v4(net::ip::v4_mapped, peer.to_v6());
  }
  std::string address = peer.to_string();
  bool admitted = false;
  {
    const std::lock_guard lock(mutex);
    // The lookup adds an entry of 0 for a new address. If the total cap then refuses the
    // connection, the entry is erased again, so refused addresses do not pile up.
    std::size_t& count = perAddress[address];
    if (open.size() < config.limits.connections && count < config.limits.connectionsPerAddress) {
      ++count;
      admitted = true;
    } else if (count == 0) {
      perAddress.erase(address);
    }
  }
  if (!admitted) {
    ::send(socket.native_handle(), kOverCapacity.data(), kOverCapacity.size(),
           MSG_DONTWAIT | MSG_NOSIGNAL);
    socket.close(ignored);
    Accept();
    return;
  }
  // Small writes go out at once instead of waiting to be joined with later ones.
  socket.set_option(tcp::no_delay(true), ignored);
  auto connection =
      std::make_shared<HttpConnection>(shared_from_this(), std::move(socket), std::move(address));
  {
    const std::lock_guard lock(mutex);
    open.emplace(connection.get(), connection);
  }
  // From here on the connection's work runs on its own context's thread.
  net::post(connection->Executor(), [connection] { connection->Start(); });
  Accept();
}

void HttpServer::State::Release(HttpConnection* connection, const std::string& address) {
  bool last = false;
  {
    const std::lock_guard lock(mutex);
    open.erase(connection);
    const auto found = perAddress.find(address);
    if (found != perAddress.end() && --found->second == 0) {
      perAddress.erase(found);
    }
    // After shutdown has begun, the last connection to go ends the server before the drain time is
    // over.
    last = open.empty() && stopping && !finished;
  }
  if (last) {
    // Posted and not called, because Release may run on another thread than the first context's.
    net::post(*contexts.front(), [self = shared_from_this()] { self->Finish(); });
  }
}

std::vector<std::shared_ptr<HttpConnection>> HttpServer::State::OpenConnections() {
  // Declared before the lock, so the mutex is free before these references can go. If one were the
  // last, the destructor's Release would otherwise lock the mutex a second time on this thread.
  std::vector<std::shared_ptr<HttpConnection>> connections;
  const std::lock_guard lock(mutex);
  connections.reserve(open.size());
  for (const auto& [pointer, weak] : open) {
    if (std::shared_ptr<HttpConnection> connection = weak.lock()) {
      connections.push_back(std::move(connection));
    }
  }
  return connections;
}

void HttpServer::State::BeginStop(std::chrono::milliseconds drain) {
  if (stopping.exchange(true)) {
    return;
  }
  boost::system::error_code ignored;
  acceptor->close(ignored);
  acceptRest->cancel();
  for (const std::shared_ptr<HttpConnection>& connection : OpenConnections()) {
    net::post(connection->Executor(), [connection] { connection->OnStopping(); });
  }
  drainTimer->expires_after(drain);
  drainTimer->async_wait([self = shared_from_this()](const boost::system::error_code& e) {
    if (!e) {
      self->Finish();
    }
  });
  bool none = false;
  {
    const std::lock_guard lock(mutex);
    // Read after stopping was set: a connection gone earlier is missing here, and one that goes
    // later sees stopping in Release. If both lead to Finish, the second call returns at once.
    none = open.empty();
  }
  if (none) {
    Finish();
  }
}

void HttpServer::State::Finish() {
  {
    const std::lock_guard lock(mutex);
    if (finished) {
      return;
    }
    finished = true;
  }
  drainTimer->cancel();
  for (const std::shared_ptr<HttpConnection>& connection : OpenConnections()) {
    net::post(connection->Executor(), [connection] { connection->Close(); });
  }
  guards.clear();
  for (const auto& context : contexts) {
    // Runs out once the closes above have run; what a pool task posts later
    // is dropped with the context.
    net::post(*context, [&context = *context] { context.stop(); });
  }
}

HttpServer::HttpServer(HttpServerConfig config, HttpHandler handler)
    : state_(std::make_shared<State>()) {
  state_->config = std::move(config);
  state_->handler = std::move(handler);
  std::size_t threads = state_->config.ioThreads;
  if (threads == 0) {
    threads = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  }
  for (std::size_t i = 0; i < threads; ++i) {
    // The hint of 1 tells Asio that a single thread will run this context.
    state_->contexts.push_back(std::make_unique<net::io_context>(1));
    state_->guards.push_back(net::make_work_guard(*state_->contexts.back()));
  }
  net::io_context& first = *state_->contexts.front();
  state_->acceptor = std::make_unique<tcp::acceptor>(first);
  state_->acceptRest = std::make_unique<net::steady_timer>(first);
  state_->drainTimer = std::make_unique<net::steady_timer>(first);
}

HttpServer::~HttpServer() {
  // The contexts go first, with the connections their queued work holds.
  {
    const std::lock_guard lock(state_->mutex);
    // Keeps Release from posting to contexts that are being destroyed, as connections go with
    // them. Run must have returned by now, since its threads use these contexts.
    state_->finished = true;
  }
  state_->acceptor.reset();
  state_->acceptRest.reset();
  state_->drainTimer.reset();
  state_->guards.clear();
  for (const auto& context : state_->contexts) {
    context->stop();
  }
  state_->contexts.clear();
}

bool HttpServer::Listen(const std::string& host, uint16_t port, std::string& problem) {
  boost::system::error_code error;
  const net::ip::address address = net::ip::make_address(host, error);
  if (error) {
    problem = "not an IP address: " + host;
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  tcp::acceptor& acceptor = *state_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  if (!error) {
    // Lets a restarted server bind while connections of the former one are still in TIME_WAIT.
    acceptor.set_option(net::socket_base::reuse_address(true), error);
  }
  if (!error) {
    acceptor.bind(endpoint, error);
  }
  if (!error) {
    acceptor.listen(net::socket_base::max_listen_connections, error);
  }
  if (error) {
    problem = error.message();
    boost::system::error_code ignored;
    // Closed again so that a later Listen can open it anew.
    acceptor.close(ignored);
    return false;
  }
  return true;
}

uint16_t HttpServer::Port() const {
  // With port 0 given to Listen this is the port the system chose; when nothing is bound it is 0.
  boost::system::error_code ignored;
  return state_->acceptor->local_endpoint(ignored).port();
}

void HttpServer::Run() {
  // Queued before the context runs, so that the first accept starts on its thread. Listen must
  // have succeeded before.
  net::post(*state_->contexts.front(), [state = state_] { state->Accept(); });
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < state_->contexts.size(); ++i) {
    threads.emplace_back([&context = *state_->contexts[i]] { context.run(); });
  }
  // The calling thread serves the first context itself, so Run returns after Finish has stopped
  // the contexts and the other threads have ended.
  state_->contexts.front()->run();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

void HttpServer::Stop(std::chrono::milliseconds drain) {
  // Posted, so that it may be called from another thread; it returns before the shutdown is done.
  net::post(*state_->contexts.front(), [state = state_, drain] { state->BeginStop(drain); });
}

}  // namespace moonsheet::server
