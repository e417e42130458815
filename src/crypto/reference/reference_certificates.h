#pragma once
// Deployment certificates kept as PEM files in the "Reference" folder beside the program.
// Reading is stateless and may run on any thread. An absent file holds no certificates;
// a file that cannot be read, or whose text is not wholly certificates, throws
// MalformedReferenceFile (other file failures throw the file layer's FileIOError).

#include <string_view>

#include "crypto/holders/certificate_stack.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class MalformedReferenceFile : public ExceptionPL {
public:
    explicit MalformedReferenceFile(const FileLocation& file);
};

// "{program folder}/Reference".
FileLocation GetReferenceFolder();

// Every certificate of the file, in order; an empty stack when the file is absent.
AutoX509Stack ReadReferenceCertificates(const FileLocation& file);
