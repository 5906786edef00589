/*
 * Gets from a path to a JSON value in two separate steps: readRegularFile reports failure in the
 * fields of its result, while the parse functions throw JsonTextError. Both parse functions go
 * through one template, so the nesting bound and the messages are the same whether or not object
 * keys keep their order. withValidUtf8 stands apart: it repairs text instead of refusing it.
 */
#include "platform/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileRead readRegularFile(const std::filesystem::path& path) {
    FileRead result;
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here. The type is checked
    // on the open descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.why = std::strerror(errno);
        return result;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0) {
        result.why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.why = "not a regular file";
    } else {
        std::string text;
        char chunk[65536];
        for (;;) {
            // A read may return less than a chunk or be interrupted by a signal, so the loop goes
            // on until 0. Only then is result.text set: an error midway drops the bytes gathered
            // so far.
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                text.append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0) {
                result.text = std::move(text);
                break;
            } else if (errno != EINTR) {
                result.why = std::strerror(errno);
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

namespace {

template <class JsonT> JsonT parseBounded(const std::string& text) {
    struct TooDeep {};
    const auto bound = [](int depth, typename JsonT::parse_event_t event, JsonT&) {
        const bool opens = event == JsonT::parse_event_t::object_start || event == JsonT::parse_event_t::array_start;
        // The outermost container has depth 0, so 200 nested arrays (depths 0 to 199) pass and the
        // 201st throws.
        if (opens && depth >= maxJsonDepth) throw TooDeep{};
        return true;
    };
    try {
        return JsonT::parse(text, bound);
    } catch (const TooDeep&) {
        throw JsonTextError("nested deeper than " + std::to_string(maxJsonDepth) + " levels");
    } catch (const typename JsonT::exception& e) {
        // A syntax error, and also a number beyond the range of a double (out_of_range).
        throw JsonTextError(std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace

nlohmann::json parseJsonText(const std::string& text) { return parseBounded<nlohmann::json>(text); }
nlohmann::ordered_json parseOrderedJsonText(const std::string& text) { return parseBounded<nlohmann::ordered_json>(text); }

std::string withValidUtf8(const std::string& text) {
    // The library's replacing writer turns the text into a clean JSON string; reading that
    // back gives the text with U+FFFD in place of each bad sequence.
    const nlohmann::json quoted = nlohmann::json::parse(
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return quoted.get<std::string>();
}
