/*
 * Loads the certificates of a PEM file and refuses the file unless it holds nothing else in PEM
 * form. The same text is gone over twice: once to read certificates until none is left, once to
 * count PEM blocks, and the two numbers must agree. An absent file or folder ends early with an
 * empty stack.
 */
#include "crypto/reference/reference_certificates.h"

#include <string>

#include "crypto/holders/bio_holders.h"
#include "data/textfiles/program_location.h"
#include "data/textfiles/text_files.h"
#include "foundation/files/file_io_error.h"
#include "foundation/templates/message_template.h"

namespace {

// Every PEM block counts, so that a key or a damaged certificate among the certificates
// shows as a block that did not read as a certificate.
int CountPEMBlocks(std::string_view text) {
    // The label after the space is left open, so a key's block counts too, while END lines do not.
    static constexpr std::string_view kBlockStart = "-----BEGIN ";
    int count = 0;
    for (std::size_t at = text.find(kBlockStart); at != std::string_view::npos;
         at = text.find(kBlockStart, at + kBlockStart.size())) {
        ++count;
    }
    return count;
}

}  // namespace

MalformedReferenceFile::MalformedReferenceFile(const FileLocation& file)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText("The reference file \"{file}\" does not hold certificates only")
                  .Append(file.GetText()))
              .view()}) {}

FileLocation GetReferenceFolder() { return FileLocation(GetProgramDirectory(), "Reference"); }

AutoX509Stack ReadReferenceCertificates(const FileLocation& file) {
    std::string text;
    try {
        text = ReadFileBytes(file);
    } catch (const FileNotFoundError&) {
        return AutoX509Stack();
    } catch (const DirectoryNotFoundError&) {
        return AutoX509Stack();
    }
    AutoBIO bio = NewMemoryBIO(text.data(), text.data() + text.size());
    AutoX509Stack certificates;
    while (AutoX509 certificate = TryReadPEMCertificate(bio.get())) {
        certificates.Push(certificate.get());
    }
    // Text without a PEM block gives 0 read and 0 counted, so equality alone would accept it. A
    // certificate followed by a key gives at most 1 read against 2 counted.
    if (certificates.Count() == 0 || certificates.Count() != CountPEMBlocks(text)) {
        throw MalformedReferenceFile(file);
    }
    return certificates;
}
