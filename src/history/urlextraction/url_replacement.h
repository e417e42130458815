#pragma once
// Whether an "add prefetch item" statement may give a file already in the URL map a new
// URL (the tool's -replaceurl). Download statements never replace.

enum class UrlReplacement { Keep, Replace };
