#pragma once
// Helpers of the stand-in's tests: hex text to bytes, a plain blocking
// client with a bound on every wait, one request and its reply, and one
// HTTP GET or form POST.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/GameFrames.h"

namespace standintest {

inline std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

struct HttpReply {
  int status = 0;
  std::string body;
};

// One request to a web endpoint on 127.0.0.1, on a connection of its own: a
// GET, or a POST of a form ("name=value&...") as a browser sends it.
inline HttpReply httpExchange(std::uint16_t port, boost::beast::http::verb verb, const std::string& target,
                              const std::string& form = {}) {
  namespace http = boost::beast::http;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::address_v4::loopback(), port});
  http::request<http::string_body> request(verb, target, 11);
  request.set(http::field::host, "127.0.0.1");
  if (verb == http::verb::post) {
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = form;
    request.prepare_payload();
  }
  http::write(socket, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  return {static_cast<int>(response.result_int()), response.body()};
}

inline HttpReply httpGet(std::uint16_t port, const std::string& target) {
  return httpExchange(port, boost::beast::http::verb::get, target);
}

inline HttpReply httpPostForm(std::uint16_t port, const std::string& target, const std::string& form) {
  return httpExchange(port, boost::beast::http::verb::post, target, form);
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xf]);
  }
  return hex;
}

// A client of the stand-in on 127.0.0.1. Every read gives up after a generous
// bound, so that a missing frame fails the test instead of hanging it.
class Client {
 public:
  explicit Client(std::uint16_t port) { socket_.connect({boost::asio::ip::address_v4::loopback(), port}); }

  void write(std::string_view bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }

  // Exactly `count` bytes, or nothing when the link closed or the bound passed.
  std::optional<std::string> read(std::size_t count) {
    std::string bytes(count, '\0');
    bool done = false;
    boost::system::error_code error;
    boost::asio::async_read(socket_, boost::asio::buffer(bytes), [&](auto ec, std::size_t) {
      error = ec;
      done = true;
    });
    run();
    if (!done) {
      socket_.close();
      return std::nullopt;
    }
    if (error) {
      return std::nullopt;
    }
    return bytes;
  }

  // One whole frame, header included.
  std::optional<std::string> readFrame() {
    auto header = read(6);
    if (!header) {
      return std::nullopt;
    }
    std::uint32_t length = 0;
    for (int i = 2; i < 6; ++i) {
      length = (length << 8) | static_cast<unsigned char>((*header)[i]);
    }
    auto body = read(length);
    if (!body) {
      return std::nullopt;
    }
    return *header + *body;
  }

  // True when the server closes the link (before the bound passes).
  bool closedByServer() {
    char byte = 0;
    bool done = false;
    boost::system::error_code error;
    socket_.async_read_some(boost::asio::buffer(&byte, 1), [&](auto ec, std::size_t) {
      error = ec;
      done = true;
    });
    run();
    return done && (error == boost::asio::error::eof || error == boost::asio::error::connection_reset);
  }

 private:
  void run() {
    context_.restart();
    context_.run_for(std::chrono::seconds(10));
  }

  boost::asio::io_context context_;
  boost::asio::ip::tcp::socket socket_{context_};
};

// Sends one request and answers the reply's JSON ({} when none came).
inline boost::json::object ask(Client& client, std::uint16_t tag, const boost::json::object& request) {
  client.write(standin::frame(tag, standin::encodeRequestBody(boost::json::serialize(request))));
  std::optional<std::string> whole = client.readFrame();
  if (!whole) return {};
  std::optional<std::string> text = standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
  return text ? boost::json::parse(*text).as_object() : boost::json::object{};
}

}  // namespace standintest
