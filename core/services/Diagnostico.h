#pragma once

#include <QString>

class TGeral;

// The program's diagnostics: why something took a fall-back instead of failing (a PIX
// registration that went to the remittance queue, a setting that is missing). Each reason is
// appended to Diagnostico.log in the session's working folder, a file only its owner reads,
// with the date, the user and a subject; callers pass texts that hold no secret. A reason
// can also be shown, once per session and subject, to a user who holds a given right, so
// that whoever can mend it learns of it without every user being interrupted.
namespace exq::diagnostico {

// The log's name in the working folder; past kMaxBytes it starts again, the previous one
// kept as Diagnostico.log.1.
inline constexpr const char* kArquivo = "Diagnostico.log";
inline constexpr qint64 kMaxBytes = 1024 * 1024;

// Appends "yyyy-MM-dd HH:mm:ss <login> [assunto] texto" (line breaks become blanks). A log
// that cannot be written is left alone: a diagnostic never stops the work it describes.
void Registra(const TGeral& sessao, const QString& assunto, const QString& texto);

// Registra, then shows the text once per session and subject to a user holding
// `cdOperacao` (granted and not denied). True when it was shown now.
bool RegistraEAvisa(const TGeral& sessao, const QString& assunto, const QString& texto, qint64 cdOperacao);

} // namespace exq::diagnostico
