#include "shell/mainwindow/Encerramento.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace exq::mainwindow {

namespace {

bool emEncerramento = false;

void saidaPadrao()
{
    // Queued, so that an end decided before the event loop runs still takes effect.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

Saida& saidaAtual()
{
    static Saida saida = saidaPadrao;
    return saida;
}

} // namespace

void EncerraPrograma()
{
    emEncerramento = true;
    if (saidaAtual())
        saidaAtual()();
}

bool ProgramaEmEncerramento()
{
    return emEncerramento;
}

Saida DefineSaida(Saida saida)
{
    emEncerramento = false;
    Saida anterior = std::move(saidaAtual());
    saidaAtual() = saida ? std::move(saida) : Saida(saidaPadrao);
    return anterior;
}

} // namespace exq::mainwindow
