/*
 * Detects what a user changed on a screen by comparing two readings of its controls.
 * GravaInformacoesAtuais takes the first reading into diHistoricoAtual, and
 * MontaDescricaoAlteracao later reads the same controls again and puts the differences into words.
 * Both find controls by object name and read them through ValorDoComponente, so the two texts are
 * always built the same way and can be compared directly.
 */
#include "core/services/HistoryServices.h"

#include "core/DialogService.h"
#include "platform/db/DbError.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <algorithm>

namespace {

QWidget* componenteDaJanela(QWidget* janela, const QString& nome)
{
    if (!janela)
        return nullptr;
    // findChild searches only below the window, at any depth, so the window's own name needs this
    // test.
    if (janela->objectName() == nome)
        return janela;
    return janela->findChild<QWidget*>(nome);
}

// Map keys in a fixed order, so that the same changes always read the same.
QStringList nomesOrdenados(const QHash<QString, QString>& mapa)
{
    // QHash has no stable key order. The sort is by control name, not by label.
    QStringList nomes = mapa.keys();
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

} // namespace

QString TGeralHistorico::ValorDoComponente(const QWidget* componente)
{
    if (!componente)
        throw exq::db::DbError(QStringLiteral("Componente inexistente."));
    if (const auto* check = qobject_cast<const QCheckBox*>(componente))
        return check->isChecked() ? QStringLiteral("Marcado") : QStringLiteral("Desmarcado");
    if (const auto* edit = qobject_cast<const QLineEdit*>(componente)) {
        // A masked edit gives its text as the mask returns it.
        return edit->text().trimmed();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(componente))
        return combo->currentText().trimmed();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(componente))
        return memo->toPlainText().trimmed();
    if (const auto* rich = qobject_cast<const QTextEdit*>(componente))
        return rich->toPlainText().trimmed();
    if (const auto* grupo = qobject_cast<const QGroupBox*>(componente)) {
        // A radio group: the caption of its selected item.
        for (const QRadioButton* item : grupo->findChildren<QRadioButton*>())
            if (item->isChecked())
                return item->text().trimmed();
        // With no item selected the value is empty, so a first selection later counts as a change.
        return QString();
    }
    throw exq::db::DbError(
        QStringLiteral("O componente %1 não tem um valor que o histórico saiba ler.").arg(componente->objectName()));
}

void TGeralHistorico::GravaInformacoesAtuais(QWidget* Janela)
{
    // Clearing before the checks means that a failed call leaves no values from the previous
    // record to compare against.
    diHistoricoAtual.clear();
    try {
        // The exception only jumps to the handler below, which shows its own fixed text, so the
        // message can stay empty.
        if (!Janela || diHistoricoMensagem.isEmpty())
            throw exq::db::DbError(QString());
        for (const QString& nome : nomesOrdenados(diHistoricoMensagem)) {
            QWidget* componente = componenteDaJanela(Janela, nome);
            if (!componente)
                throw exq::db::DbError(QString());
            diHistoricoAtual.insert(nome, ValorDoComponente(componente));
        }
    } catch (const std::exception&) {
        const QString titulo = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Exequorio")
                                                                             : QCoreApplication::applicationName();
        exq::DialogService::current().message(
            titulo,
            QStringLiteral("Verifique se está sendo atribuido o dicionário de mensagens ao mostrar o formulário."),
            exq::DialogService::Icon::Error);
    }
}

QString TGeralHistorico::MontaDescricaoAlteracao(QWidget* Janela, bool De, bool Para) const
{
    QString texto;
    // Walks the recorded names rather than the label map, so a control that was never recorded is
    // not reported.
    for (const QString& nome : nomesOrdenados(diHistoricoAtual)) {
        QWidget* componente = componenteDaJanela(Janela, nome);
        if (!componente)
            throw exq::db::DbError(QStringLiteral("O componente %1 não está mais na janela.").arg(nome));
        const QString anterior = diHistoricoAtual.value(nome);
        const QString atual = ValorDoComponente(componente);
        if (anterior == atual)
            continue;
        // With label "Nome", old value "Ana", new value "Bia" and both flags set, this adds "Nome
        // de: Ana para: Bia. "; with both flags off it adds just "Nome. ".
        texto += diHistoricoMensagem.value(nome);
        if (De)
            texto += QStringLiteral(" de: ") + anterior;
        if (Para)
            texto += QStringLiteral(" para: ") + atual;
        texto += QStringLiteral(". ");
    }
    if (texto.isEmpty())
        return QStringLiteral("Não foram detectadas informações alteradas.");
    return QStringLiteral("Alterações: ") + texto;
}
