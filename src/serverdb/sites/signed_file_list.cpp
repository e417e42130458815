/*
 * Parses a file list and verifies its signature in a single pass over the file, feeding both the
 * list reader and a chain that decompresses, splits lines and takes the signed message apart for
 * the checker.
 */
#include "serverdb/sites/signed_file_list.h"

#include "crypto/filelists/file_list_reading.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/streaming/file_streaming.h"
#include "data/archive/compression_remover.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/pipeline/data_tee.h"

STDFileList ReadSignedFileList(const FileLocation& path, SignatureAcceptancePolicy& policy) {
    STDFileList list;
    FileListReader reader(list, nullptr, 0);

    // The same bytes go through the signature check, which sees the signed document.
    SignatureChecker checker;
    SignedMessageMaker signedMessage;
    signedMessage.Initialize(GetIgnoreLineReceiver(), checker);
    MessageMaker messages(signedMessage);
    LineMaker lines(messages);
    CompressionRemover signedInput;
    signedInput.SetReceiver(&lines);

    DataTee<2> both(reader, signedInput);
    static_cast<void>(SendFileToReceiver(path, both));
    // The list is already filled here, so both checks must come before the return; a throw
    // discards it.
    checker.Authorize(policy);
    checker.RequireAuthorizedSignature();
    return list;
}
