#pragma once
// The objects that read one multipart/signed body nested inside a masthead: its first
// part goes as a message to the target receiver, its signature part is dropped unchecked
// (the enclosing signature covers it). The owner calls Enter at each message Start and
// Leave at each Finish, so a body is released only by the message that opened it, after
// its last line. One nesting level: opening a second one while the first is still read
// throws NotAMasthead, which keeps a crafted masthead from nesting without end. The
// target is not owned. One thread at a time.

#include <memory>
#include <string_view>

#include "data/mime/line_receiver.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_receiver.h"
#include "data/multipart/multipart_splitter.h"
#include "data/multipart/signature_splitter.h"

class NestedSignedBody {
public:
    void Enter() { ++depth_; }
    void Leave();
    // The line receiver of the body, split at the boundary.
    [[nodiscard]] LineReceiver& Open(MessageReceiver& target, std::string_view boundary);

private:
    struct Body {
        Body(MessageReceiver& target, std::string_view boundary, int openedAt)
            : content(target), remover(content), parts(remover, boundary), depth(openedAt) {}
        MessageMaker content;
        SignatureRemover remover;
        MultipartSplitter parts;
        int depth;
    };

    std::unique_ptr<Body> body_;
    int depth_ = 0;
};
