#pragma once
// HTTPRequestSender: the HTTP(S) client. The request is written into it (request line,
// headers, body) and the response read out of it, over one libcurl easy handle driven
// through its own multi handle on the calling thread; bodies of any size stream through
// fixed buffers. Every wait checks the options' interruptor (StopRequest within a tenth
// of a second) and inactivity limit ("HTTP Error 28: Timeout was reached"). Transfer
// failures throw curl::Error with libcurl's code and error text. The options are not
// owned and are read at every step; they and the method text must outlive the exchange.
// One thread at a time; reusable: StartRequest begins the next exchange.

#include <openssl/ssl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/mime/line_flattener.h"
#include "data/mime/line_maker.h"
#include "data/pipeline/data_appenders.h"
#include "data/pipeline/progress_making_data_receiver.h"
#include "net/curl/back_channel.h"
#include "net/curl/curl_handles.h"
#include "net/http/http_exchange.h"
#include "net/http/http_request_options.h"

class HTTPRequestSender : public HTTPRequestReceiver, public HTTPResponseReader {
public:
    // The post buffer size comes from "HTTPRequestSender"/"PostBuffer"/"Bytes".
    explicit HTTPRequestSender(const HTTPRequestOptions& options);
    ~HTTPRequestSender() override;
    // The options of the next exchanges (a sender handed on to another requester); between
    // exchanges only.
    void SetOptions(const HTTPRequestOptions& options) { options_ = &options; }
    HTTPRequestSender(const HTTPRequestSender&) = delete;
    HTTPRequestSender& operator=(const HTTPRequestSender&) = delete;

    void StartRequest(std::string_view method, std::string_view url) override;
    // A value with line breaks is sent folded (CR LF TAB).
    DataReceiver& StartHeader(std::string_view name) override;
    void EndHeader() override;
    DataReceiver& StartBody(std::uint64_t length) override;
    DataReceiver& StartSizedBody(std::uint64_t length, std::string_view contentType) override;
    void Finish() override {}

    std::uint32_t GetStatusCode() override;
    std::string_view GetReasonPhrase() override;
    std::string_view GetHeaders() override;
    DataReader& GetBody() override { return bodyReader_; }
    // Fills the range completely from the response body or throws NoMoreData.
    void ReadBodyExactly(ByteRange range) { bodyReader_.ReadExactly(range.current, range.end); }

private:
    class RequestBodySink : public DataReceiver {
    public:
        explicit RequestBodySink(HTTPRequestSender& sender) : sender_(sender) {}
        void Start() override {}
        void Receive(const char* begin, const char* end) override;
        void Finish() override {}

    private:
        HTTPRequestSender& sender_;
    };

    class ResponseBodyReader : public DataReader {
    public:
        explicit ResponseBodyReader(HTTPRequestSender& sender) : sender_(sender) {}
        void Rewind() override {}
        bool AtEnd() override;
        void ReadSome(ByteRange& output) override;

    private:
        HTTPRequestSender& sender_;
    };

    static std::size_t ReadCallback(char* buffer, std::size_t size, std::size_t count, void* self);
    static int SeekCallback(void* self, curl_off_t offset, int origin);
    static int SocketCallback(void* self, curl_socket_t socket, curlsocktype purpose);
    static std::size_t HeaderCallback(char* line, std::size_t size, std::size_t count, void* self);
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);
    static CURLcode TLSContextCallback(CURL* easy, void* context, void* self);

    void SetFixedOptions();
    void Reset();
    void SetProxyOptions();
    void Touch();
    void CheckInterrupt();
    void CheckTransferTimeout();
    // Waits for socket activity and performs; the number of running transfers.
    [[nodiscard]] int WaitAndPerform();
    void CompleteTransfer();
    // One step of a reading loop: checks, waits, performs, completes when nothing runs.
    void RunTransferStep();
    void WaitForHead();
    void PushBody(const char* begin, const char* end);
    [[nodiscard]] bool RewindBody();
    void ReceiveBodyChunk(const char* data, std::size_t length);
    [[nodiscard]] bool IsDirectPlainHTTP();
    std::size_t CopyBufferedBody(ByteRange& output);

    const HTTPRequestOptions* options_;
    curl::EasyHandle easy_;
    curl::MultiHandle multi_;
    curl::Attachment attachment_;
    curl::HeaderList headerList_;

    std::string headerName_;
    std::string headerValue_;
    StringReceiver valueString_{headerValue_};
    LineFlattener valueFlattener_{"\r\n\t", valueString_};
    LineMaker valueLines_{valueFlattener_};

    std::string method_;
    std::string url_;
    bool noContentType_ = true;

    std::unique_ptr<char[]> postBuffer_;
    std::size_t postCapacity_;
    std::size_t postWritten_ = 0;    // bytes of the body written into the post buffer
    std::size_t postUnsent_ = 0;     // start of the post buffer's bytes not yet pushed
    std::uint64_t bodyWritten_ = 0;  // bytes of the body written by the caller
    std::uint64_t bodyOffered_ = 0;  // bytes of the body handed to libcurl
    std::uint64_t bodyLength_ = 0;
    ConstByteRange readRange_;
    bool uploadPaused_ = false;
    std::unique_ptr<ProgressMakingDataReceiver> bodyProgress_;
    RequestBodySink bodySink_{*this};

    bool headersDone_ = false;
    bool transferDone_ = false;
    std::string statusLine_;
    std::string headerBlock_;

    std::string responseBody_;
    std::size_t responseRead_ = 0;
    // The range of a body read that waits for bytes; null between reads.
    ByteRange* waitingOutput_ = nullptr;
    ResponseBodyReader bodyReader_{*this};

    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
    BackChannel backChannel_;
    curl_socket_t socket_ = CURL_SOCKET_BAD;
    std::int64_t lastActivity_;
};
