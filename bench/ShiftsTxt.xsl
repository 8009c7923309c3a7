<?xml version="1.0" encoding="UTF-8"?>
<!--
  The shift list "Shifts.Txt" of one department, made from a QOR data file by an XSLT 1.0
  processor, to check and time the program's own against it. The string parameter
  "department" names the department (the site name); scripts/bench shows the command.

  One line per shift of the last current schedule whose membership (empdept) names the
  department: its deptid equals the department ignoring ASCII letter case, or both are
  integers of the same value (07 and 7). Texts are trimmed, written as they stand (no
  escaping), in Windows-1252 with CR LF line ends:

    "schedulename","empid","badge",Y,M,D,HHMM,Y,M,D,HHMM,length,"department","primarystation",paidbreaks,unpaidbreaks

  Written for valid documents such as the benchmark generator's: a shift the program
  counts as an error (a missing element, a date-time it rejects) is not told apart here,
  and a character Windows-1252 lacks is not turned into '?'.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="windows-1252"/>

  <xsl:param name="department"/>

  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <!-- In XML, the characters of code 32 or less are exactly these four. -->
  <xsl:variable name="blanks" select="' &#9;&#10;&#13;'"/>

  <xsl:variable name="departmentText">
    <xsl:call-template name="trim">
      <xsl:with-param name="text" select="$department"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="departmentNumber">
    <xsl:call-template name="integer">
      <xsl:with-param name="text" select="string($departmentText)"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:template match="/">
    <xsl:variable name="schedule" select="(/qorxmlexport/schedule[@weektype = 'current'])[last()]"/>
    <xsl:for-each select="$schedule/scheduleemployees/scdemployee/employeeshifts/empdept">
      <xsl:variable name="deptid">
        <xsl:call-template name="trim">
          <xsl:with-param name="text" select="deptid"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:variable name="deptNumber">
        <xsl:call-template name="integer">
          <xsl:with-param name="text" select="string($deptid)"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:if test="translate($deptid, $upper, $lower) = translate($departmentText, $upper, $lower)
                    or (string($deptNumber) != 'NaN' and number($deptNumber) = number($departmentNumber))">
        <xsl:apply-templates select="shift"/>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="shift">
    <xsl:call-template name="quoted"><xsl:with-param name="text" select="../../../schedulename"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="quoted"><xsl:with-param name="text" select="../../../empid"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="quoted"><xsl:with-param name="text" select="../badge"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="date-time-fields"><xsl:with-param name="text" select="startdt"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="date-time-fields"><xsl:with-param name="text" select="finishdt"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="trim"><xsl:with-param name="text" select="length"/></xsl:call-template>
    <xsl:text>,"</xsl:text>
    <xsl:value-of select="$departmentText"/>
    <xsl:text>",</xsl:text>
    <xsl:call-template name="quoted"><xsl:with-param name="text" select="primarystation"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="trim"><xsl:with-param name="text" select="paidbreaks"/></xsl:call-template>
    <xsl:text>,</xsl:text>
    <xsl:call-template name="trim"><xsl:with-param name="text" select="unpaidbreaks"/></xsl:call-template>
    <xsl:text>&#13;&#10;</xsl:text>
  </xsl:template>

  <!-- The text without leading and trailing blanks and control characters. -->
  <xsl:template name="trim">
    <xsl:param name="text"/>
    <xsl:variable name="inner" select="normalize-space($text)"/>
    <xsl:if test="$inner != ''">
      <xsl:variable name="first" select="substring($inner, 1, 1)"/>
      <xsl:call-template name="trim-end">
        <xsl:with-param name="text" select="concat($first, substring-after($text, $first))"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="trim-end">
    <xsl:param name="text"/>
    <xsl:variable name="length" select="string-length($text)"/>
    <xsl:choose>
      <xsl:when test="contains($blanks, substring($text, $length, 1))">
        <xsl:call-template name="trim-end">
          <xsl:with-param name="text" select="substring($text, 1, $length - 1)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="quoted">
    <xsl:param name="text"/>
    <xsl:text>"</xsl:text>
    <xsl:call-template name="trim"><xsl:with-param name="text" select="$text"/></xsl:call-template>
    <xsl:text>"</xsl:text>
  </xsl:template>

  <!-- The value of an optionally signed decimal integer of 32 bits, otherwise NaN. -->
  <xsl:template name="integer">
    <xsl:param name="text"/>
    <xsl:variable name="signed" select="starts-with($text, '-') or starts-with($text, '+')"/>
    <xsl:variable name="digits" select="substring($text, 1 + number($signed))"/>
    <xsl:variable name="value" select="number($digits) * (1 - 2 * number(starts-with($text, '-')))"/>
    <xsl:choose>
      <xsl:when test="$digits != '' and translate($digits, '0123456789', '') = ''
                      and $value &gt;= -2147483648 and $value &lt;= 2147483647">
        <xsl:value-of select="$value"/>
      </xsl:when>
      <xsl:otherwise>NaN</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Year, month, day and hour * 100 + minute of "yyyy-mm-ddThh:nn...", without
       leading zeros; a date alone is 00:00. -->
  <xsl:template name="date-time-fields">
    <xsl:param name="text"/>
    <xsl:variable name="value">
      <xsl:call-template name="trim"><xsl:with-param name="text" select="$text"/></xsl:call-template>
    </xsl:variable>
    <xsl:value-of select="number(substring($value, 1, 4))"/>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="number(substring($value, 6, 2))"/>
    <xsl:text>,</xsl:text>
    <xsl:value-of select="number(substring($value, 9, 2))"/>
    <xsl:text>,</xsl:text>
    <xsl:choose>
      <xsl:when test="string-length($value) &gt; 10">
        <xsl:value-of select="number(substring($value, 12, 2)) * 100 + number(substring($value, 15, 2))"/>
      </xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
