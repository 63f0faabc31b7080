#include "core/frames/LookupOpener.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>
#include <memory>

namespace exq::frames {

QPoint PosicaoDaConsulta(const QWidget* abridor, int direita, int abaixo)
{
    return abridor->mapToGlobal(QPoint(direita, abaixo));
}

TfrmSimples* CriaTelaDeConsulta(const QString& classe, bool consulta)
{
    std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(classe));
    if (!tela)
        throw exq::db::DbError(QStringLiteral("A janela %1 não está disponível nesta versão.").arg(classe));
    auto* lookup = dynamic_cast<TelaDeConsulta*>(tela.get());
    if (!lookup)
        throw exq::db::DbError(QStringLiteral("A janela %1 não é uma tela de cadastro.").arg(classe));
    lookup->setSecundaria(true);
    lookup->setConsulta(consulta);
    // Belongs to the window it was opened from: it stays above that window, and the messages
    // it shows stay above it. A window already closed (a lookup waiting to be released) opens
    // nothing.
    QWidget* abridor = QApplication::activeWindow();
    if (abridor && abridor->isVisible())
        tela->setParent(abridor, tela->windowFlags());
    return tela.release();
}

void LiberaConsulta(const QPointer<TfrmSimples>& tela)
{
    if (tela)
        tela->deleteLater();
}

std::optional<int> MostraConsulta(TfrmSimples& tela)
{
    // The key comes only from this screen's own hand-back, never from an earlier one.
    Local->Coringa.clear();
    if (tela.exec() != mrOk)
        return std::nullopt;
    bool numero = false;
    const int chave = Local->Coringa.toInt(&numero);
    if (!numero)
        return std::nullopt;
    return chave;
}

std::optional<int> AbreConsulta(const QString& classe, const std::function<void(TfrmSimples&)>& prepara,
                                const OpcoesConsulta& opcoes, const std::function<void(TfrmSimples&)>& escolhida)
{
    const QPointer<TfrmSimples> tela = CriaTelaDeConsulta(classe, opcoes.consulta);
    // Released once the caller is done with it, also when a step below throws.
    const auto libera = qScopeGuard([&tela] { LiberaConsulta(tela); });
    if (opcoes.posicao)
        tela->move(*opcoes.posicao);
    if (prepara)
        prepara(*tela);
    const std::optional<int> chave = MostraConsulta(*tela);
    if (chave && escolhida && tela)
        escolhida(*tela);
    return chave;
}

} // namespace exq::frames
