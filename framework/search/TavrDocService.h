#pragma once
// The ZerivOzoz document service's files page. The program carries neither
// the service's address nor its access key: both come from the environment
// (ZQE_ZERIVOZOZ_URL, ZQE_ZERIVOZOZ_KEY) or else from "Defaults.Ini"
// [ZerivOzoz] Url and AccessKey; without them the service is not configured.
#include <QString>

struct TDocServicePage {
    // The page to open; empty when the service cannot be reached.
    QString Url;
    // Why not, in the user's words.
    QString Error;
};

// The address of the files page: the service's address with the path
// /files and the query filters={} and accessKey=<key> (a key is 40
// lower-case hexadecimal characters).
TDocServicePage DocServiceFilesPage();
